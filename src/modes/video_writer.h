// Frames as one stream rather than one file each: a video file that ffmpeg encodes
// (--output clip.mp4, .webm, .mkv, .mov, .gif) or a YUV4MPEG2 stream on standard output
// (--output -) for any encoder.
#pragma once

#include <string>
#include <vector>

// The containers ffmpeg is asked for, named by the output's extension in any case.
enum class VideoContainer { none, mp4, webm, mkv, mov, gif };

// The container an output name asks for; none for any other name (PNG files).
VideoContainer videoContainerOf(const std::string &name);
// "--output -": the frames as a Y4M stream on standard output.
bool isStandardOutputStream(const std::string &name);
// The extensions that make a video, for messages: ".mp4, .webm, .mkv, .mov or .gif".
const char *videoExtensions();

// Splits --ffmpeg-args into words as a shell would split them, but without one: blanks
// separate words, '...' keeps everything literally, "..." keeps blanks and takes \" and \\,
// a backslash outside quotes keeps the next character. Nothing is expanded. False with
// problem set (no program name) on a quote left open or a backslash at the end.
bool splitArguments(const std::string &text, std::vector<std::string> &words, std::string &problem);

// The encoding options used without --ffmpeg-args: H.264 in yuv420p for mp4, mkv and mov,
// VP9 for webm, a palette made from the frames themselves for GIF.
std::vector<std::string> defaultEncodingArguments(VideoContainer container);
// Whether those defaults need an even width and height (H.264 in 4:2:0 does).
bool defaultEncodingNeedsEvenSize(VideoContainer container);

// For --output -, before anything may write to standard output (the link log, a library's
// messages): keeps the descriptor for the stream and points standard output at standard error,
// so nothing but pictures reaches the stream. False with problem set when it cannot.
bool reserveStandardOutput(std::string &problem);

struct StreamSettings {
    std::string output;
    int width = 0;
    int height = 0;
    double fps = 60.0;
    // --ffmpeg-args, in place of defaultEncodingArguments.
    bool customArguments = false;
    std::vector<std::string> arguments;
    // --verbose: show the ffmpeg command line and pass on everything ffmpeg says.
    bool verbose = false;
    // --audio's file and the span of it the frames cover, from soundStart seconds for
    // soundSeconds, muxed into the video as its sound (empty: a video without one).
    std::string soundFile;
    double soundStart = 0.0;
    double soundSeconds = 0.0;
};

// Starts the stream: ffmpeg writing a temporary file next to the output (recorded so that an
// ending signal ends ffmpeg and removes it), or the Y4M header. Call with the ending signals
// handled already (removeTemporariesOnEndingSignals). False with problem set (one line,
// naming the output, no program name).
bool openStream(const StreamSettings &settings, std::string &problem);
// The run's stream, opened by openStream. Take it on the GL thread: the thread that writes the
// frames is handed it rather than looking into the run itself.
struct VideoStream;
VideoStream &videoStream();
// Hands over one picture: width x height RGBA pixels, the bottom row first, as glReadPixels
// gives them. The frames go in the order given; one thread at a time.
bool writeStreamFrame(VideoStream &stream, const unsigned char *pixels, std::string &problem);
// Ends a stream whose frames are all written: waits for ffmpeg and puts the file in place.
// False with problem set (ffmpeg's last message) when the file could not be made; nothing is
// left under either name then.
bool finishStream(std::string &problem);
// Ends a stream that failed part-way: ffmpeg is stopped and the temporary removed.
void abandonStream();
