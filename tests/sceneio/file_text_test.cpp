/*
 * Reads whole files back into a String and compares them with the bytes written. Each test gets
 * its own temporary folder from SetUp, builds its input there with writePlain or writeGzip, and
 * passes the returned path to readWholeFile. The three-argument form returns success and fills an
 * error text, while the one-argument form returns the text itself, empty on failure, and logs a
 * line.
 */
#include "sceneio/file_text.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/debug_log.h"

namespace {

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/quiltex_whole_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  std::string writePlain(const char* name, const std::string& bytes) {
    std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  std::string writeGzip(const char* name, const std::string& bytes) {
    std::string path = folder + "/" + name;
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, bytes.data(), unsigned(bytes.size()));
    gzclose(file);
    return path;
  }

  std::string folder;
};

TEST_F(WholeFile, ReadsPlainAndGzipFilesAlike) {
  std::string content = "#VRML V2.0 utf8\nGroup {}\n";
  content.push_back('\0');  // a zero byte is kept as it stands
  content += "tail";
  for (const std::string& path : {writePlain("a.wrl", content), writeGzip("a.wrz", content)}) {
    String text;
    String error;
    ASSERT_TRUE(readWholeFile(path.c_str(), text, error)) << error.text();
    // The length is passed along because building the string from the pointer alone would stop at
    // the zero byte and lose "tail".
    EXPECT_EQ(std::string(text.text(), size_t(text.length())), content);
  }
}

TEST_F(WholeFile, LargeGzipFileCrossesChunks) {
  // This makes 3145745 bytes, an odd size, so a reader with a power-of-two buffer ends on a partly
  // filled chunk.
  std::string content(3 * 1024 * 1024 + 17, 'x');
  for (size_t i = 0; i < content.size(); i += 1000) content[i] = '\n';
  String text;
  String error;
  ASSERT_TRUE(readWholeFile(writeGzip("big.gz", content).c_str(), text, error));
  EXPECT_EQ(size_t(text.length()), content.size());
  EXPECT_EQ(std::string(text.text(), size_t(text.length())), content);
}

TEST_F(WholeFile, FailuresAreReportedNotRead) {
  // The repeated letters deflate to far less than 4096 bytes, so the single read below gets the
  // complete gzip file, and keeping half of it cuts the stream before its end.
  std::string gz = writeGzip("cut.gz", std::string(200000, 'a') + "random tail 1234567890");
  std::FILE* file = std::fopen(gz.c_str(), "rb");
  std::string bytes(4096, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  std::string truncated = writePlain("truncated.gz", bytes.substr(0, bytes.size() / 2));

  String text;
  String error;
  EXPECT_FALSE(readWholeFile((folder + "/missing.wrl").c_str(), text, error));
  EXPECT_TRUE(error == "cannot be opened");
  EXPECT_FALSE(readWholeFile(truncated.c_str(), text, error));
  EXPECT_EQ(text.length(), 0);

  // The count before the call is also the index of the line the call adds.
  int logged = debugLogLines().count;
  EXPECT_EQ(readWholeFile(String((folder + "/missing.wrl").c_str())).length(), 0);
  ASSERT_EQ(debugLogLines().count, logged + 1);
  EXPECT_EQ(std::string(debugLogLines()[unsigned(logged)].text()).rfind("Failed to open ", 0), 0u);
}

}  // namespace
