#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

// A decoded cursor picture: RGBA bytes, top row first, and the hot spot.
struct CursorImage
{
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    std::vector<uint8_t> rgba;
};

// Reads a Windows cursor file (.cur; icon files too) held in memory: 1, 4, 8,
// 24 and 32 bits per pixel with the transparency mask. Of several pictures the
// one of 32 × 32 is taken (the size Windows shows), else the largest. Every
// size and offset is checked against the data; false with a reason otherwise.
bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out, std::string& error);

// A platform cursor made from a picture. Where the machine has no cursors
// (a headless video driver) the cursor still exists, without a native handle.
class Cursor
{
public:
    static std::unique_ptr<Cursor> FromImage(const CursorImage& image);
    // Null when the file cannot be read or is not a cursor; error tells why.
    static std::unique_ptr<Cursor> LoadFile(const std::string& path, std::string& error);

    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const CursorImage& GetImage() const { return image; }
    void* NativeHandle() const { return handle; }

private:
    Cursor(CursorImage image, void* handle) : image(std::move(image)), handle(handle) {}
    CursorImage image;
    void* handle; // SDL_Cursor*
};

// The mouse pointer over the window. Windows keeps two things apart, and so do
// we: whether the pointer is shown at all (the show counter), and which shape
// it has right now (a cursor, the standard arrow, or none while the game draws
// its own picture instead).
class CursorControl
{
public:
    virtual ~CursorControl() = default;
    virtual void ShowSystemCursor(bool show) = 0;
    // Null: the standard arrow.
    virtual void SetCursor(const Cursor* cursor) = 0;
    // No pointer until the next SetCursor.
    virtual void SetNoCursor() = 0;
};

class SdlCursorControl final : public CursorControl
{
public:
    void ShowSystemCursor(bool show) override;
    void SetCursor(const Cursor* cursor) override;
    void SetNoCursor() override;

private:
    void Apply();
    bool shown = true;
    bool none = false;
};

// Records the pointer's state for tests.
class FakeCursorControl final : public CursorControl
{
public:
    void ShowSystemCursor(bool show) override
    {
        shown = show;
        showCalls.push_back(show);
    }
    void SetCursor(const Cursor* cursor) override
    {
        current = cursor;
        none = false;
    }
    void SetNoCursor() override
    {
        current = nullptr;
        none = true;
    }
    bool IsArrow() const { return !none && current == nullptr; }

    bool shown = true;
    bool none = false;
    const Cursor* current = nullptr;
    std::vector<bool> showCalls;
};

} // namespace platform
