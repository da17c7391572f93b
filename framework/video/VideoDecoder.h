#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A small pull decoder for Ogg Theora movies. It opens a file, decodes the next video frame on
// request and converts the decoded Y'CbCr 4:2:0 picture into 32-bit pixels (0xAARRGGBB, alpha
// 255). It knows nothing of time or drawing: the video scene asks for the size and rate,
// decodes until the frame counter has caught up with its clock and converts the last frame
// into a locked texture. Audio streams in the file are ignored.
//
// Every failure is a false result; nothing is logged or thrown. The owner treats a false
// `DecodeNextFrame` as the end of the video.
class VideoDecoder
{
public:
    // One decoded picture as the Theora decoder hands it out. The strides may be negative:
    // the decoder keeps its planes bottom-up and hands out the top row with a negative step.
    struct YuvFrame
    {
        int yWidth = 0;
        int yHeight = 0;
        int yStride = 0;
        int uvWidth = 0;
        int uvHeight = 0;
        int uvStride = 0;
        const std::uint8_t* y = nullptr;
        const std::uint8_t* u = nullptr;
        const std::uint8_t* v = nullptr;
    };

    // Files up to this size are read whole so that playback never touches the disk; larger
    // ones are streamed in `kReadSize` pieces.
    static constexpr long kMemoryLimit = 0x3FFFFF;
    static constexpr int kReadSize = 8192;
    // Frames wider or taller than this are refused: the decoder allocates several frames up
    // front from the header's size, and a forged header must not exhaust memory.
    static constexpr std::uint32_t kMaxFrameSide = 4096;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Forgets everything without closing (for a decoder that has never been opened).
    void Init();
    bool Open(const char* path);
    void Close();
    void Release();

    // The frame size (the whole decoded image, not the picture region) and the frame rate
    // while a movie is open, else 0, 0, 0.
    void GetInfo(int& width, int& height, float& fps) const;
    std::int32_t GetFrameNumber() const { return frameNumber; }
    bool IsFinished() const { return finished; }
    bool IsStreaming() const;

    bool DecodeNextFrame();

    // Converts the last decoded frame into `destination`, `pitch` bytes from one row to the
    // next. Rows and columns beyond `destWidth` x `destHeight` are left alone, so a frame
    // larger than the texture it is drawn into never writes past it.
    void ConvertToRgb(std::uint32_t* destination, int pitch, int destWidth, int destHeight) const;
    static void ConvertToRgb(const YuvFrame& frame, std::uint32_t* destination, int pitch,
                             int destWidth, int destHeight);

    const YuvFrame& GetFrame() const { return frame; }

private:
    struct Streams;

    int ReadData();
    bool IsOpen() const;
    bool ReadHeaders();

    std::unique_ptr<Streams> streams; // the open file and the libogg and libtheora states
    std::vector<std::uint8_t> memoryImage;
    std::size_t memoryCursor = 0;
    bool fromMemory = false;
    YuvFrame frame;
    std::int32_t frameNumber = -1;
    bool finished = false;
};
