/*
 * Decodes Ogg Vorbis files through libvorbisfile, or walks a buffer already in memory, and hands
 * out interleaved 16-bit frames through one interface. A file reader must be opened successfully
 * before anything else is called on it, which the factory function sees to before it gives the
 * reader out. From then on reads, seeks and resets share one decoder position and a pair of flags,
 * one for the end and one for failure. Decoding a whole source into a buffer is a loop over the
 * same read call.
 */
#include "platform/audio/SampleSource.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>
#include <vorbis/vorbisfile.h>

namespace platform
{

// The parameter has been moved from by the time frames are counted, so the count uses the members,
// which are declared in this order. The clamped channel count keeps the divisor above zero, and a
// trailing partial frame is not counted: 5 samples in stereo make 2 frames.
SampleBuffer::SampleBuffer(std::vector<int16_t> samples, int channelCount, int sampleRate)
    : samples(std::move(samples)), channelCount(std::clamp(channelCount, 1, 2)),
      sampleRate(std::max(sampleRate, 1)),
      frameCount(static_cast<int64_t>(this->samples.size()) / this->channelCount)
{
}

namespace
{

// The rates a stream may have; anything outside is treated as a damaged file
// rather than fed to the resampler.
constexpr long minSampleRate = 1000;
constexpr long maxSampleRate = 384000;

size_t ReadFile(void* out, size_t size, size_t count, void* file)
{
    return std::fread(out, size, count, static_cast<FILE*>(file));
}

int SeekFile(void* file, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
}

// ov_clear calls this, so an opened decoder owns the file handle and nothing else may close it.
int CloseFile(void* file)
{
    return std::fclose(static_cast<FILE*>(file));
}

long TellFile(void* file)
{
    return static_cast<long>(ftello(static_cast<FILE*>(file)));
}

class VorbisSource : public SampleSource
{
public:
    explicit VorbisSource(std::string path) : path(std::move(path)) {}

    ~VorbisSource() override
    {
        if (open)
        {
            ov_clear(&file);
        }
    }

    // A copy would share the decoder's state and file handle, and both destructors would clear
    // them.
    VorbisSource(const VorbisSource&) = delete;
    VorbisSource& operator=(const VorbisSource&) = delete;

    bool Open()
    {
        // Names in game data may differ in case from the files on disk.
        FILE* handle = OpenFile(path, "rb");
        if (!handle)
        {
            return false;
        }
        const ov_callbacks callbacks{ReadFile, SeekFile, CloseFile, TellFile};
        if (ov_open_callbacks(handle, &file, nullptr, 0, callbacks) != 0)
        {
            // On failure the library leaves the file to us.
            std::fclose(handle);
            return false;
        }
        // Set before the checks below, so that when they refuse the stream the destructor still
        // clears the decoder and closes the file.
        open = true;
        const vorbis_info* info = ov_info(&file, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < minSampleRate ||
            info->rate > maxSampleRate)
        {
            return false;
        }
        channelCount = info->channels;
        sampleRate = static_cast<int>(info->rate);
        // A chained file may change its layout in a later link, where reading
        // stops: only a file of one link knows where it ends without reading.
        if (ov_seekable(&file) && ov_streams(&file) == 1)
        {
            // The library reports errors as various negative numbers; all of them become -1, the
            // one value that means unknown.
            totalFrames = std::max<int64_t>(ov_pcm_total(&file, -1), -1);
        }
        return true;
    }

    int GetChannelCount() const override { return channelCount; }
    int GetSampleRate() const override { return sampleRate; }
    bool HasFailed() const override { return failed; }

    int Read(int16_t* out, int frameCount) override
    {
        // A seek waits for the next read: a muted stream seeks every time it
        // is mixed, and only the last of those seeks costs anything.
        if (seekTo >= 0)
        {
            // The request is cleared before it is tried, so a failing seek is not repeated. Both
            // flags then make this read return 0 frames.
            const int64_t target = std::exchange(seekTo, -1);
            if (ov_pcm_seek(&file, target) != 0)
            {
                failed = true;
                ended = true;
            }
        }
        int done = 0;
        // ov_read may deliver far less than it was asked for, so it is called until the request is
        // filled or the stream ends.
        while (done < frameCount && !ended)
        {
            const int bytesWanted = (frameCount - done) * channelCount * 2;
            int link = 0;
            const long got =
                ov_read(&file, reinterpret_cast<char*>(out + done * channelCount), bytesWanted,
                        std::endian::native == std::endian::big, 2, 1, &link);
            if (got == OV_HOLE)
            {
                // A gap in the data is no failure: the library picks up again after it, and the
                // next call goes on from there.
                continue;
            }
            if (got < 0)
            {
                failed = true;
                ended = true;
                break;
            }
            if (got == 0)
            {
                ended = true;
                break;
            }
            // A chained file whose later link changes the layout ends where
            // the layout changes; the frames already read keep their meaning.
            const vorbis_info* info = ov_info(&file, link);
            if (!info || info->channels != channelCount || info->rate != sampleRate)
            {
                // The block just decoded has the new layout. It is not added to the count, so the
                // caller never takes it for valid frames.
                ended = true;
                break;
            }
            // ov_read counts bytes: 1024 bytes of stereo are 1024 / (2 * 2) = 256 frames.
            done += static_cast<int>(got / (channelCount * 2));
        }
        return done;
    }

    bool Reset() override
    {
        // Drops a seek still waiting, which would otherwise move the next read away from the
        // start. Unlike Seek, the move happens at once, so its failure can be reported here.
        seekTo = -1;
        if (ov_pcm_seek(&file, 0) != 0)
        {
            return false;
        }
        ended = false;
        failed = false;
        return true;
    }

    int64_t GetFrameCount() const override { return totalFrames; }

    bool Seek(int64_t frame) override
    {
        // An unknown length refuses every seek. The position just past the last frame is allowed,
        // and the next read there returns 0.
        if (totalFrames < 0 || frame < 0 || frame > totalFrames)
        {
            return false;
        }
        seekTo = frame;
        ended = false;
        failed = false;
        return true;
    }

    std::shared_ptr<SampleSource> Reopen() const override { return OpenSampleSource(path); }

private:
    std::string path;
    OggVorbis_File file{};
    // True once the decoder holds something that ov_clear must release.
    bool open = false;
    // Stays set across reads, which then return 0, until a successful Reset or an accepted Seek
    // clears it.
    bool ended = false;
    bool failed = false;
    int channelCount = 0;
    int sampleRate = 0;
    int64_t totalFrames = -1;
    int64_t seekTo = -1; // the frame the next read starts at, when not -1
};

class BufferSource : public SampleSource
{
public:
    explicit BufferSource(std::shared_ptr<const SampleBuffer> buffer) : buffer(std::move(buffer)) {}

    int GetChannelCount() const override { return buffer->GetChannelCount(); }
    int GetSampleRate() const override { return buffer->GetSampleRate(); }

    int Read(int16_t* out, int frameCount) override
    {
        const int64_t left = buffer->GetFrameCount() - position;
        // A negative request counts as 0, and the rest limits a large one: at frame 90 of 100,
        // asking for 20 gives 10. The position never passes the end, so the rest is never
        // negative.
        const int count = static_cast<int>(std::min<int64_t>(std::max(frameCount, 0), left));
        const int channels = buffer->GetChannelCount();
        std::copy_n(buffer->GetSamples() + position * channels, count * channels, out);
        position += count;
        return count;
    }

    bool Reset() override
    {
        position = 0;
        return true;
    }

    int64_t GetFrameCount() const override { return buffer->GetFrameCount(); }

    bool Seek(int64_t frame) override
    {
        if (frame < 0 || frame > buffer->GetFrameCount())
        {
            return false;
        }
        position = frame;
        return true;
    }

    std::shared_ptr<SampleSource> Reopen() const override
    {
        // The samples are shared and only the position is new, so the two readers advance
        // independently.
        return std::make_shared<BufferSource>(buffer);
    }

private:
    std::shared_ptr<const SampleBuffer> buffer;
    int64_t position = 0;
};

} // namespace

std::shared_ptr<SampleSource> OpenSampleSource(const std::string& path)
{
    auto source = std::make_shared<VorbisSource>(path);
    if (!source->Open())
    {
        return nullptr;
    }
    return source;
}

std::shared_ptr<SampleSource> OpenBufferSource(std::shared_ptr<const SampleBuffer> buffer)
{
    // The reader's methods use the buffer unchecked, so a null one must be stopped here.
    if (!buffer)
    {
        return nullptr;
    }
    return std::make_shared<BufferSource>(std::move(buffer));
}

std::shared_ptr<const SampleBuffer> CreateSampleBuffer(SampleSource& source)
{
    const int channels = source.GetChannelCount();
    constexpr int chunkFrames = 4096;
    std::vector<int16_t> samples;
    size_t used = 0;
    for (;;)
    {
        // Makes room for a full chunk after the samples kept so far. In stereo, a first read of
        // 1000 frames sets used to 2000, and the next resize asks for 2000 + 8192 samples. Growing
        // may move the storage, so the pointer is taken afresh for each read.
        samples.resize(used + chunkFrames * channels);
        const int got = source.Read(samples.data() + used, chunkFrames);
        if (got <= 0)
        {
            break;
        }
        used += static_cast<size_t>(got) * channels;
    }
    // Read returns 0 both at the end and on damage; only this tells them apart. A partly decoded
    // sound is discarded, while an empty one gives a buffer of 0 frames.
    if (source.HasFailed())
    {
        return nullptr;
    }
    samples.resize(used);
    samples.shrink_to_fit();
    return std::make_shared<SampleBuffer>(std::move(samples), channels, source.GetSampleRate());
}

} // namespace platform
