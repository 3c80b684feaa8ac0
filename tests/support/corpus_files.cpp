/*
 * Finds the .wrl models of the corpus on disk and shapes them into test parameters and test names.
 * The listing and the case builder both consult CorpusPresent first, so a missing directory gives
 * an empty list or the single placeholder row.
 */
#include "support/corpus_files.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

namespace meshcode::testing {

const std::string kCorpus = MESHCODE_CORPUS_DIR;
const char* const kNoCorpus = "no_corpus";

bool CorpusPresent() {
    if (kCorpus.empty()) return false;
    DIR* dir = opendir(kCorpus.c_str());
    if (dir != nullptr) closedir(dir);
    return dir != nullptr;
}

std::string CorpusMissing() {
    if (kCorpus.empty()) return "no corpus configured (MESHCODE_CORPUS_DIR); real models not run";
    return "no corpus at " + kCorpus + "; real models not run";
}

std::vector<std::string> CorpusCases(std::vector<std::string> files) {
    if (!CorpusPresent()) return {kNoCorpus};
    return files;
}

// The .wrl files of one directory of the corpus, as paths relative to it.
static void ListModels(const std::string& sub, std::vector<std::string>& files) {
    DIR* dir = opendir((kCorpus + "/" + sub).c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wrl") == 0) {
            files.push_back(sub.empty() ? name : sub + "/" + name);
        }
    }
    closedir(dir);
    // readdir gives no fixed order. The sort covers the whole vector, so after the second call the
    // root files and the vrml97 entries stand in one common order.
    std::sort(files.begin(), files.end());
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (!CorpusPresent()) return files;
    ListModels("", files);
    ListModels("vrml97", files);
    return files;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    // The cast is needed because isalnum is undefined for a negative char. For example,
    // vrml97/a-b.wrl becomes vrml97_a_b_wrl, which fits the characters googletest allows.
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace meshcode::testing
