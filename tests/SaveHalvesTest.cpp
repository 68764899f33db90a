/*
 * Saves an opening and a closing list through a preset dialog and reads the files back from a
 * scratch folder. The fixture fills both lists before each test and returns an error as text, so a
 * test can compare messages and then look at what is on disk. Together the tests hold the save to
 * both files or neither.
 */
#include "commands/SaveHalves.h"
#include "PresetFileDialog.h"
#include "ProfileError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using profile::MemoryTextList;

namespace {

class SaveHalves : public ::testing::Test {
protected:
    // Saves under `name` in the scratch folder (or cancels); returns the error text, empty on
    // success.
    std::string save(std::optional<std::string> name) {
        // No name becomes an empty answer, which stands for a cancelled dialog.
        PresetFileDialog dialog(name ? std::optional(dir.path(*name)) : std::nullopt);
        try {
            profile::saveHalves(dialog, opening, closing);
        } catch (const profile::ProfileError& error) {
            return error.what();
        }
        EXPECT_EQ(dialog.filter(), "Cam Text Files|*.txt");
        return {};
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }

    // The halves as a split leaves them: appended blocks.
    void SetUp() override {
        opening.appendLines("3.0000000000\r\n1.5000000000\r\n");
        closing.appendLines("3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n");
    }

    TempDir dir;
    MemoryTextList opening;
    MemoryTextList closing;
};

} // namespace

TEST_F(SaveHalves, WritesBothListsUnderTheWholeChosenName) {
    // The suffixes go after the whole name, so .txt is kept and not replaced.
    ASSERT_EQ(save("intake.txt"), "");
    EXPECT_EQ(dir.read("intake.txt.OPN"), "3.0000000000\r\n1.5000000000\r\n");
    EXPECT_EQ(dir.read("intake.txt.CLS"), "3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n");

    // Saving again under the same name replaces the old contents, and an empty opening half still
    // gets its file, with no bytes in it.
    opening.clear();
    closing.clear();
    closing.appendLines("7.0000000000\r\n");
    ASSERT_EQ(save("intake.txt"), "");
    EXPECT_TRUE(exists("intake.txt.OPN"));
    EXPECT_EQ(dir.read("intake.txt.OPN"), "");
    EXPECT_EQ(dir.read("intake.txt.CLS"), "7.0000000000\r\n");
}

TEST_F(SaveHalves, CancelWritesNothing) {
    EXPECT_EQ(save(std::nullopt), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("")));
}

TEST_F(SaveHalves, AFailureOfEitherFileWritesNeither) {
    // A folder of that name keeps the file from being created.
    std::filesystem::create_directory(dir.path("cam.OPN"));
    EXPECT_EQ(save("cam"), "Cannot create file " + dir.path("cam.OPN"));
    EXPECT_FALSE(exists("cam.CLS"));

    // Here the second file is the one that fails, and the existing first one must keep its old
    // text.
    dir.write("pair.OPN", "old opening");
    std::filesystem::create_directory(dir.path("pair.CLS"));
    EXPECT_EQ(save("pair"), "Cannot create file " + dir.path("pair.CLS"));
    EXPECT_EQ(dir.read("pair.OPN"), "old opening");

    // With the folder absent neither file can be created, and the message names the opening one.
    EXPECT_EQ(save("missing/cam"), "Cannot create file " + dir.path("missing/cam.OPN"));
}
