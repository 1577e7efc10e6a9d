/*
 * Checks which Info.plist values a Bundle hands out, when it reports no dictionary, and which
 * paths count as bundles. The fixture builds a fresh temporary Tool.app for each of its tests and
 * removes it afterwards. A test writes Info.plist before it calls Bundle::at, while the BundlePath
 * tests work without the fixture.
 */
#include "qv_platform/bundle.hpp"

#include <gtest/gtest.h>

#include "xml_plist.hpp"

#include <fstream>
#include <unistd.h>

using qv_platform::Bundle;
namespace fs = std::filesystem;

namespace {


class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and `made`
        // then holds the real path.
        std::string made = (fs::temp_directory_path() / "qv-bundle-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(made.data()), nullptr);
        dir_ = made;
        fs::create_directories(dir_ / "Tool.app" / "Contents" / "MacOS");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void writeInfo(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // Bundle reads it.
        std::ofstream(dir_ / "Tool.app" / "Contents" / "Info.plist", std::ios::binary) << text;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(BundleTest, ReadsTextValuesAndIgnoresOtherKinds) {
    writeInfo(
        xmlPlist("<dict><key>QVBundleVersionFull</key><string>8.1.0-BETA.2</string>"
              "<key>CFBundleExecutable</key><string>Tool</string>"
              "<key>Number</key><integer>4</integer>"
              "<key>Nested</key><dict><key>QVBundleVersionFull</key><string>x</string></dict>"
              "</dict>"));
    const Bundle b = Bundle::at(dir_ / "Tool.app");
    EXPECT_TRUE(b.hasInfoDictionary());
    EXPECT_EQ(b.infoString("QVBundleVersionFull"), "8.1.0-BETA.2");
    // The key exists but holds an integer, which gives the same answer as a missing key.
    EXPECT_EQ(b.infoString("Number"), std::nullopt);
    EXPECT_EQ(b.infoString("Missing"), std::nullopt);
    EXPECT_EQ(b.executableURL(), dir_ / "Tool.app" / "Contents" / "MacOS" / "Tool");
}

TEST_F(BundleTest, MissingOrMalformedInformationGivesNoDictionary) {
    // No Info.plist has been written yet, so this covers the missing file.
    EXPECT_FALSE(Bundle::at(dir_ / "Tool.app").hasInfoDictionary());
    for (const std::string& bad :
         {std::string("not a plist"), xmlPlist("<array><string>a</string></array>"),
          xmlPlist("<dict><key>a</key>"), std::string()}) {
        writeInfo(bad);
        const Bundle b = Bundle::at(dir_ / "Tool.app");
        EXPECT_FALSE(b.hasInfoDictionary()) << bad;
        EXPECT_EQ(b.infoString("a"), std::nullopt);
    }
}

TEST_F(BundleTest, ExecutableNameMayNotLeaveTheBundle) {
    writeInfo(xmlPlist("<dict><key>CFBundleExecutable</key><string>../../x</string></dict>"));
    EXPECT_EQ(Bundle::at(dir_ / "Tool.app").executableURL(), std::nullopt);
}

TEST(BundlePath, OnlyTheBundleLayoutNamesABundle) {
    EXPECT_EQ(qv_platform::bundlePathForExecutable("/a/Q I.app/Contents/MacOS/Q I"),
              fs::path("/a/Q I.app"));
    EXPECT_EQ(qv_platform::bundlePathForExecutable("/a/Q.app/Contents/Q"), std::nullopt);
    // This path lacks the .app suffix, and the one before it lacks the MacOS directory.
    EXPECT_EQ(qv_platform::bundlePathForExecutable("/a/Q/Contents/MacOS/Q"), std::nullopt);
}

TEST(BundlePath, TheTestProgramIsNotInABundle) {
    const Bundle& main = Bundle::main();
    EXPECT_FALSE(main.hasInfoDictionary());
    EXPECT_TRUE(fs::exists(main.bundleURL()));
}
