/*
 * Gives a test fixture a temporary folder as its settings folder by pointing KORVEL_SETTINGS_DIR
 * at it before the test body and putting the saved value back afterwards. The variable belongs to
 * the whole process, so tests sharing it must not run in parallel threads.
 */
#pragma once
// A settings folder of its own for one test, so that tests never see each other's values.

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

class TempSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        previous_ = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", dir_.path().toUtf8());
    }
    void TearDown() override { qputenv("KORVEL_SETTINGS_DIR", previous_); }

    std::string Path(const std::string &relative) const { return dir_.path().toStdString() + "/" + relative; }

    // Binary mode keeps line ends as stored; a file that cannot be opened reads as an empty
    // string.
    static std::string ReadBytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    QTemporaryDir dir_;
    QByteArray previous_;
};
