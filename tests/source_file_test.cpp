// The bounded reading of shader sources: the size limit at its edge, and pipes that do end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "process.h"
#include "process/source_file.h"

namespace {

std::string tooLargeMessage(const std::string &path) {
    return "shader-viewer: " + path +
           ": larger than 16 MiB, the limit for a shader source; read as an empty shader\n";
}

TEST(SourceFileLimit, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused) {
    const TempDir dir;
    for (const std::size_t size : {maxSourceBytes, maxSourceBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string path = dir.path + "/big.vert";
        std::ofstream(path, std::ios::binary) << std::string(size, 'a');
        std::string text = "left over";
        testing::internal::CaptureStderr();
        const bool read = readSourceFile(path.c_str(), text);
        const std::string error = testing::internal::GetCapturedStderr();
        if (size <= maxSourceBytes) {
            EXPECT_TRUE(read);
            EXPECT_EQ(text.size(), size);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(text, "");
            EXPECT_EQ(error, tooLargeMessage(path));
        }
    }
}

// A generator writing into a FIFO, as process substitution does: read whole, however it
// splits its writes, as long as it ends in time.
TEST(SourceFilePipes, AWriterThatEndsIsReadWhole) {
    const TempDir dir;
    const std::string path = dir.path + "/fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string source = "void main()\n{\n    gl_Position = ftransform();\n}\n";
    std::thread writer([&] {
        const int fifo = open(path.c_str(), O_WRONLY);
        for (const char c : source) {
            ASSERT_EQ(write(fifo, &c, 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        close(fifo);
    });
    std::string text;
    testing::internal::CaptureStderr();
    const bool read = readSourceFile(path.c_str(), text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    writer.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(text, source);
}

} // namespace
