#include "game/app/career/PlayStatistics.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "framework/text/XmlWriter.h"

#include <utility>

namespace
{

String WithTrailingSlash(const String& folder)
{
    if (folder.IsEmpty())
        return String("./");
    const char last = folder[folder.GetLength() - 1];
    return last == '/' || last == '\\' ? folder : folder + "/";
}

WString Seconds(float seconds)
{
    return Format(u"%0.1f", seconds);
}

// Bytes of UTF-8 text inside a double-quoted JavaScript string. Quotes and
// backslashes are escaped; so is every control byte, a carriage return too
// (copied as it is it would end the string and break the whole script), and
// the line and paragraph separators U+2028 and U+2029, which end a string in
// older script engines. With `forHtml` '<' is written as \u003C as well, so a
// text such as "</script>" cannot close a script element that holds it.
void AppendScriptText(std::string& out, const char* bytes, size_t count, bool forHtml)
{
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || (forHtml && c == '<'))
        {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else if (c == 0xE2 && i + 2 < count && static_cast<unsigned char>(bytes[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(bytes[i + 2]) == 0xA8 ||
                  static_cast<unsigned char>(bytes[i + 2]) == 0xA9))
        {
            out += static_cast<unsigned char>(bytes[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        }
        else
            out += static_cast<char>(c);
    }
}

} // namespace

PlayStatistics::PlayStatistics(bool submitStats, const String& userDataFolder, Services services)
    : statsActive(submitStats), submitStats(submitStats),
      userDataFolder(WithTrailingSlash(userDataFolder)), services(std::move(services))
{
}

PlayStatistics::~PlayStatistics()
{
    EndStatsSession();
}

void PlayStatistics::StartStatsSession(float secondsSinceInitialize)
{
    if (!statsActive || sessionStarted)
        return;
    sessionStarted = true;
    uint32_t id[2];
    for (uint32_t& value : id)
    {
        const uint32_t high = static_cast<uint32_t>(services.randomInt(65535)) & 0xFFFFu;
        const uint32_t low = static_cast<uint32_t>(services.randomInt(65535)) & 0xFFFFu;
        value = high << 16 | low;
    }

    MakePath(userDataFolder);
    statsPath = userDataFolder + "stats.xml";
    // The session is written into a copy of the log that replaces it only
    // when the session is whole: a run that is killed or cannot write leaves
    // the log as it was, never with a session that has no end.
    statsScratchPath = statsPath + ".tmp";
    std::FILE* file = nullptr;
    if (FileExists(statsScratchPath))
        RemoveFile(statsScratchPath);
    if (!FileExists(statsPath) || CopyFile(statsPath, statsScratchPath))
        file = OpenFile(statsScratchPath, "ab");
    if (file == nullptr)
        LogPrintf("warning: can't open '%s'; no play statistics are kept.\n", statsPath);
    XmlWriterSettings settings;
    settings.omitDeclaration = true;
    statsWriter = std::make_unique<XmlWriter>(file, settings);

    XmlWriter& writer = *statsWriter;
    writer.WriteStartElement(u"session");
    writer.WriteAttribute(u"id", Format(u"%08X%08X", id[0], id[1]));
    // Without a readable processor speed the attribute is left out.
    const int mhz = services.processorMhz ? services.processorMhz() : 0;
    if (mhz > 0)
        writer.WriteAttribute(u"cpuMhz", Format(u"%i", mhz));
    const uint64_t memory = services.totalMemory ? services.totalMemory() : 0;
    writer.WriteAttribute(u"memMb", Format(u"%u", static_cast<uint32_t>(memory >> 20)));
    const StatsDeviceInfo device = services.deviceInfo ? services.deviceInfo() : StatsDeviceInfo();
    writer.WriteAttribute(u"videoAdapter", TrimWide(device.adapterName));
    writer.WriteAttribute(u"videoMemMb", Format(u"%i", device.textureMemoryMb));
    writer.WriteAttribute(u"loadingTime", Seconds(secondsSinceInitialize));
}

void PlayStatistics::WriteLevelStats(const WString& exitReason, const LevelStats& level)
{
    if (!statsActive || !statsWriter)
        return;
    XmlWriter& writer = *statsWriter;
    writer.WriteStartElement(u"level");
    writer.WriteAttribute(u"player", level.playerName);
    writer.WriteAttribute(u"exitReason", exitReason);
    writer.WriteAttribute(u"levelName", NarrowToWide(level.levelName));
    writer.WriteAttribute(u"loadingTime", Seconds(level.loadingTime));
    writer.WriteAttribute(u"avarageFps", Seconds(level.averageFps));
    writer.WriteAttribute(u"gameplayTime", Seconds(level.gameplayTime));
    const int dragged = level.villagersDragged;
    const WString dragShare =
        dragged == 0
            ? WString(u"0.0%")
            : Format(u"%0.1f%%", 100.0f * dragged / (float(dragged) + float(level.buildingClicks)));
    writer.WriteAttribute(u"dragUsedPercent", dragShare);
    writer.WriteAttribute(u"numberOfStrikes", Format(u"%i", level.strikes));
    writer.WriteAttribute(u"avarageStrikeTime", level.strikes > 0
                                                    ? Seconds(level.totalStrikeTime / level.strikes)
                                                    : WString(u"0.0"));
    for (const HiddenObjectStatsSession& session : level.hiddenObjectSessions)
    {
        writer.WriteStartElement(u"hiddenObjects");
        writer.WriteAttribute(u"exitReason", session.exitReason);
        writer.WriteAttribute(u"playTime", Seconds(session.playTime));
        writer.WriteAttribute(u"usedHints", Format(u"%i", session.usedHints));
        for (const HiddenObjectStatsObject& object : session.objects)
        {
            writer.WriteStartElement(u"object");
            writer.WriteAttribute(u"name", object.name);
            writer.WriteAttribute(u"searchTime", Seconds(object.searchTime));
            writer.WriteAttribute(u"hintUsed", object.hintUsed ? u"true" : u"false");
            writer.WriteEndElement();
        }
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void PlayStatistics::EndStatsSession()
{
    if (!statsWriter)
        return;
    statsWriter->WriteFullEndElement();
    const bool written = statsWriter->Close() && SyncFile(statsScratchPath) &&
                         RenameFile(statsScratchPath, statsPath);
    if (!written)
    {
        if (FileExists(statsScratchPath))
            RemoveFile(statsScratchPath);
        LogPrintf("warning: this session's play statistics could not be written to '%s'; the "
                  "earlier ones are kept.\n",
                  statsPath);
    }
    statsWriter.reset();
}

std::string PlayStatistics::MakeStatsScript(const Array<uint8_t>& statsXml,
                                            const WString& playerName)
{
    std::string script = "var xml=";
    const char* text = reinterpret_cast<const char*>(statsXml.GetData());
    const size_t length = static_cast<size_t>(statsXml.GetCount());
    size_t lineStart = 0;
    bool first = true;
    while (lineStart < length)
    {
        // A line ends at LF or at CR LF (both consumed); a lone CR is text.
        size_t lineEnd = lineStart;
        while (lineEnd < length && text[lineEnd] != '\n' &&
               !(text[lineEnd] == '\r' && lineEnd + 1 < length && text[lineEnd + 1] == '\n'))
            ++lineEnd;
        if (!first)
            script += " +\r\n        ";
        first = false;
        script += '"';
        AppendScriptText(script, text + lineStart, lineEnd - lineStart, false);
        script += "\\n\"";
        if (lineEnd < length)
            lineEnd += text[lineEnd] == '\r' ? 2 : 1;
        lineStart = lineEnd;
    }
    script += ";\n";
    // The name is typed by the player and read back from an editable file:
    // it goes in as a string, never as script.
    const String name = WideToUtf8(playerName);
    script += "var playerName=\"";
    AppendScriptText(script, name.c_str(), static_cast<size_t>(name.GetLength()), true);
    script += "\";\n";
    return script;
}

void PlayStatistics::WriteStatsHtml(const WString& playerName)
{
    const String reportFolder = userDataFolder + "html";
    if (!DirectoryExists(reportFolder))
    {
        // Copied whole under another name and then renamed: a copy cut off
        // halfway would otherwise stand for the player's copy from then on.
        const String temporary = reportFolder + ".tmp";
        if (DirectoryExists(temporary))
            DeleteDirectoryTree(temporary, userDataFolder);
        if (CopyDirectoryTree(services.templateFolder, temporary) &&
            !RenameFile(temporary, reportFolder))
            LogPrintf("warning: can't make the report folder '%s'.\n", reportFolder);
        if (DirectoryExists(temporary))
            DeleteDirectoryTree(temporary, userDataFolder);
    }

    Array<uint8_t> statsXml;
    if (statsPath.IsEmpty() || !ReadFileToArray(statsPath, statsXml) || statsXml.IsEmpty())
        return;

    const String scriptPath = reportFolder + "/stats.js";
    const std::string script = MakeStatsScript(statsXml, playerName);
    if (!WriteFileAtomically(scriptPath, script.data(), script.size()))
        LogPrintf("error: can't write '%s'.\n", scriptPath);
    if (services.openDocument)
        services.openDocument(reportFolder + "/index.html");
}
