// The benchmark model's output must stay byte for byte the same through
// every speed change. A small model from the same generator (every object
// a hundred times smaller) is converted, and its three files are compared
// with the checksum of the output that was read and found right.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bench/model_generator.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 14695981039346656037ULL) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

TEST(BenchmarkModel, OutputIsByteForByteUnchanged) {
    bench::ModelSize size;
    std::string model = bench::MakeModel(400000, 100, &size);
    ASSERT_GE(size.objects, 12);  // one whole cycle of object kinds
    Conversion run(model, {"-it"});
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
    std::uint64_t hash = Fnv1a(run.data, Fnv1a(run.header, Fnv1a(run.code)));
    EXPECT_EQ(run.code.size() + run.header.size() + run.data.size(), 4277664u);
    EXPECT_EQ(hash, 18430314143236810107ULL) << std::hex << hash;
}

}  // namespace
}  // namespace meshcode::testing
