#include "support/corpus_files.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

namespace meshcode::testing {

const std::string kCorpus = std::string(MESHCODE_SOURCE_DIR) + "/../shared/corpus";

bool CorpusPresent() {
    DIR* dir = opendir(kCorpus.c_str());
    if (dir != nullptr) closedir(dir);
    return dir != nullptr;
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
    std::sort(files.begin(), files.end());
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    ListModels("", files);
    ListModels("vrml97", files);
    return files;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace meshcode::testing
