// Test helper: a fresh data folder per test, removed afterwards, plus small file helpers.
#pragma once

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fmtest {

// Gives each test a fresh folder under the system's temp directory and points engine::Paths at it,
// so that no test sees files left by another. SetUp has to run before PathOf or FilesStartingWith
// is used, since both build on dir. A derived fixture with its own SetUp or TearDown must call
// these too.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fm-save-XXXXXX").string();
        // mkdtemp fills in the six X's inside the string itself, so dir is taken from tmpl only
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        engine::Paths::Init(dir);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives an empty vector, the same as an empty file.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Files in the folder whose names start with the prefix.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
        return out;
    }
    std::string dir;
};

}  // namespace fmtest
