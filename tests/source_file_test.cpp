// The bounded reading of shader sources: the size limit at its edge, and pipes that do end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "process.h"
#include "base/source_file.h"

namespace {

TEST(SourceFileLimit, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused) {
    const TempDir dir;
    for (const std::size_t size : {maxSourceBytes, maxSourceBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string path = dir.path + "/big.vert";
        std::ofstream(path, std::ios::binary) << std::string(size, 'a');
        std::string text = "left over";
        std::string reason;
        testing::internal::CaptureStderr();
        const FileRead read = readBoundedFile(path.c_str(), text, reason);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller says it";
        if (size <= maxSourceBytes) {
            EXPECT_EQ(read, FileRead::whole);
            EXPECT_EQ(text.size(), size);
        } else {
            EXPECT_EQ(read, FileRead::limitCrossed);
            EXPECT_EQ(text, "");
            EXPECT_EQ(reason, "larger than 16 MiB, the limit for a shader source");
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
    std::string reason;
    const FileRead read = readBoundedFile(path.c_str(), text, reason);
    writer.join();
    EXPECT_EQ(read, FileRead::whole) << reason;
    EXPECT_EQ(text, source);
}

} // namespace
