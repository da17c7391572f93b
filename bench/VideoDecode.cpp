// Decodes and converts a generated 1024 x 768 Theora movie, as the video scenes do each frame,
// and prints the frame rate reached against the movie's own (goal: fifteen times real time on
// one core, so that a slow machine still plays the scenes at full rate). Then a 640 x 480
// movie is decoded and converted to 32-bit BGRA by this program and by
// `ffmpeg -threads 1 -pix_fmt bgra` (a benchmark-only tool), each in its own process. So that
// the ratio is of the decoding and not of page faults or a process's start-up, the movie is read
// once before any timing, each side runs once untimed, and each side is timed playing the movie
// once and `kPasses` times over in one process (ours with a count of passes, ffmpeg with
// -stream_loop): the difference over `kPasses - 1` is one pass without start-up, on warm caches.
// Rounds are interleaved; the frame counts are checked equal and the median ratio printed last.
#include "framework/video/VideoDecoder.h"

#include "TheoraWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 75;
constexpr int kFps = 25;

// A drawn-looking scene: a slowly scrolling sky gradient, a textured ground and a few flat
// shapes moving across it, with grain of +-`grainAmplitude` so that not every block is
// trivial. Amplitude 1 gives about 2 Mbit/s, the rate of a typical scene; 8 is a stress case
// far above it.
void Paint(int frame, fixture::MovieImage& image, int grainAmplitude)
{
    std::uint32_t grain = 12345u + static_cast<std::uint32_t>(frame) * 7919u;
    for (int row = 0; row < image.height; ++row)
    {
        std::uint8_t* line = &image.y[static_cast<std::size_t>(row) * image.width];
        for (int col = 0; col < image.width; ++col)
        {
            grain = grain * 1103515245u + 12345u;
            int luma;
            if (row < image.height * 2 / 3)
            {
                luma = 90 + (row + frame) * 100 / image.height;
            }
            else
            {
                luma = 60 + static_cast<int>(20 * std::sin((col + frame * 3) * 0.05) *
                                             std::cos(row * 0.08));
            }
            for (int shape = 0; shape < 4; ++shape)
            {
                const int x = (shape * 260 + frame * (4 + shape * 2)) % image.width;
                const int y = 120 + shape * 140;
                if (col >= x && col < x + 120 && row >= y && row < y + 90)
                {
                    luma = 200 - shape * 30;
                }
            }
            luma += static_cast<int>((grain >> 16) % (2 * grainAmplitude + 1)) - grainAmplitude;
            line[col] = static_cast<std::uint8_t>(std::clamp(luma, 16, 235));
        }
    }
    for (int row = 0; row < image.ChromaHeight(); ++row)
    {
        for (int col = 0; col < image.ChromaWidth(); ++col)
        {
            const std::size_t at = static_cast<std::size_t>(row) * image.ChromaWidth() + col;
            image.u[at] = static_cast<std::uint8_t>(row < image.ChromaHeight() * 2 / 3 ? 160 : 110);
            image.v[at] = static_cast<std::uint8_t>(100 + (col + frame) % 60);
        }
    }
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct Result
{
    int frames = 0;
    double decodeSeconds = 0.0;
    double convertSeconds = 0.0;
    float fps = 0.0f;
};

bool Measure(const char* name, int grainAmplitude)
{
    fixture::MovieSpec recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.fpsNumerator = kFps;
    recipe.fpsDenominator = 1;
    recipe.frameCount = kFrames;
    recipe.quality = 48;
    recipe.speedLevel = 2;
    recipe.paint = [grainAmplitude](int frame, fixture::MovieImage& image)
    { Paint(frame, image, grainAmplitude); };

    const std::vector<std::uint8_t> movie = fixture::WriteMovie(recipe);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tumbleroot_bench_video.ogv").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(movie.data()),
                  static_cast<std::streamsize>(movie.size()));
    }
    const double seconds = static_cast<double>(kFrames) / kFps;
    std::printf("%s: %d x %d, %d frames at %d fps, %.1f Mbit/s, %s\n", name, kWidth, kHeight,
                kFrames, kFps, movie.size() * 8.0 / seconds / 1e6,
                static_cast<long>(movie.size()) <= VideoDecoder::kMemoryLimit ? "read into memory"
                                                                              : "streamed");

    std::vector<std::uint32_t> texture(static_cast<std::size_t>(kWidth) * kHeight);
    constexpr int kPasses = 4;
    Result result;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        VideoDecoder decoder;
        if (!decoder.Open(path.c_str()))
        {
            std::printf("  the movie did not open\n");
            std::filesystem::remove(path);
            return false;
        }
        int width = 0;
        int height = 0;
        decoder.GetInfo(width, height, result.fps);
        for (;;)
        {
            const auto start = std::chrono::steady_clock::now();
            const bool decoded = decoder.DecodeNextFrame();
            const auto middle = std::chrono::steady_clock::now();
            result.decodeSeconds += Seconds(middle - start);
            if (!decoded)
            {
                break;
            }
            decoder.ConvertToRgb(texture.data(), kWidth * 4, kWidth, kHeight);
            result.convertSeconds += Seconds(std::chrono::steady_clock::now() - middle);
            ++result.frames;
        }
    }
    std::filesystem::remove(path);

    const double total = result.decodeSeconds + result.convertSeconds;
    const double rate = result.frames / total;
    std::printf("  %d frames: decode %.2f ms, convert %.2f ms per frame\n", result.frames,
                1000.0 * result.decodeSeconds / result.frames,
                1000.0 * result.convertSeconds / result.frames);
    std::printf("  %.1f frames per second against the movie's %.1f: %.1f x real time (goal 15 x)\n",
                rate, result.fps, rate / result.fps);
    return true;
}

// The child side of the process comparison: decode and convert every frame `passes` times over,
// print the count.
int Play(const char* path, int passes)
{
    std::vector<std::uint32_t> texture;
    int frames = 0;
    for (int pass = 0; pass < passes; ++pass)
    {
        VideoDecoder decoder;
        if (!decoder.Open(path))
        {
            return 1;
        }
        int width = 0;
        int height = 0;
        float fps = 0;
        decoder.GetInfo(width, height, fps);
        texture.resize(static_cast<std::size_t>(width) * height);
        while (decoder.DecodeNextFrame())
        {
            decoder.ConvertToRgb(texture.data(), width * 4, width, height);
            ++frames;
        }
    }
    std::printf("frame=%d\n", frames);
    return 0;
}

// Runs a command, returns its wall time in seconds and the last "frame=N" count it printed.
double RunProcess(const std::string& command, int& frames)
{
    frames = -1;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return -1.0;
    }
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    {
        output += buffer;
    }
    const int status = pclose(pipe);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    for (std::size_t at = output.find("frame="); at != std::string::npos;
         at = output.find("frame=", at + 1))
    {
        frames = std::atoi(output.c_str() + at + 6 + std::strspn(output.c_str() + at + 6, " "));
    }
    return status == 0 ? seconds : -1.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void CompareWithFfmpeg(const char* self)
{
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0)
    {
        std::printf("\n640 x 480 against ffmpeg: ffmpeg not installed (apt-get install ffmpeg)\n");
        return;
    }
    fixture::MovieSpec recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.fpsNumerator = kFps;
    recipe.fpsDenominator = 1;
    recipe.frameCount = 250;
    recipe.quality = 48;
    recipe.speedLevel = 2;
    recipe.paint = [](int frame, fixture::MovieImage& image) { Paint(frame, image, 1); };
    const std::vector<std::uint8_t> movie = fixture::WriteMovie(recipe);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tumbleroot_bench_video_640.ogv").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(movie.data()),
                  static_cast<std::streamsize>(movie.size()));
    }
    // Read once, so that no timed run reads the movie from disk.
    {
        std::ifstream warm(path, std::ios::binary);
        std::string ignored((std::istreambuf_iterator<char>(warm)),
                            std::istreambuf_iterator<char>());
    }
    constexpr int kPasses = 5;
    auto ours = [&](int passes)
    { return std::string("'") + self + "' --play '" + path + "' " + std::to_string(passes); };
    auto peer = [&](int passes)
    {
        return "ffmpeg -hide_banner -nostats -threads 1 -stream_loop " +
               std::to_string(passes - 1) + " -i '" + path +
               "' -pix_fmt bgra -f null - 2>&1 | tr '\\r' '\\n'";
    };
    int framesOne = 0;
    int framesMany = 0;
    RunProcess(ours(1), framesOne);
    RunProcess(peer(1), framesOne);
    // Per round and side: the process playing once, and one pass without start-up.
    std::vector<double> oursWhole, oursPass, peerWhole, peerPass;
    int oursFrames = 0;
    int peerFrames = 0;
    bool failed = false;
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round)
    {
        for (bool isOurs : {true, false})
        {
            const double one = RunProcess(isOurs ? ours(1) : peer(1), framesOne);
            const double many = RunProcess(isOurs ? ours(kPasses) : peer(kPasses), framesMany);
            failed = failed || one < 0.0 || many < 0.0;
            (isOurs ? oursWhole : peerWhole).push_back(one);
            (isOurs ? oursPass : peerPass).push_back((many - one) / (kPasses - 1));
            (isOurs ? oursFrames : peerFrames) = (framesMany - framesOne) / (kPasses - 1);
        }
    }
    std::filesystem::remove(path);
    const double o = Median(oursPass);
    const double p = Median(peerPass);
    std::printf("\n640 x 480, %d frames, decode and convert to 32-bit BGRA, one thread, median of "
                "%d interleaved rounds;\n  a pass is (the process playing %d times - playing once) "
                "/ %d: no start-up, the movie and both programs warm\n",
                recipe.frameCount, kRounds, kPasses, kPasses - 1);
    std::printf("  %-32s: whole process playing once %7.1f ms, one pass %7.1f ms (%d frames)\n",
                "ours", Median(oursWhole) * 1000, o * 1000, oursFrames);
    std::printf("  %-32s: whole process playing once %7.1f ms, one pass %7.1f ms (%d frames)\n",
                "ffmpeg -threads 1 -pix_fmt bgra", Median(peerWhole) * 1000, p * 1000, peerFrames);
    if (failed)
    {
        std::printf("  A RUN FAILED (exit status not 0): the figures above are not comparable\n");
    }
    std::printf("  same frame count per pass: %s\n", oursFrames == peerFrames ? "yes" : "NO");
    std::printf("  ratio ours/ffmpeg, one pass each: %.3f\n", o / p);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--play") == 0)
    {
        return Play(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
    }
    const bool typical = Measure("typical scene", 1);
    const bool grainy = Measure("grainy stress case", 8);
    CompareWithFfmpeg(argv[0]);
    return typical && grainy ? 0 : 1;
}
