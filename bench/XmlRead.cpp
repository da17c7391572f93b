// Parses generated XML files shaped like a level file (nested elements with
// several attributes each, some entities, comments and white space), of about
// 1 MB and 30 MB, with XmlReader and with pugixml (a benchmark-only library),
// each reading the file through the file system, in interleaved rounds. Both
// count the elements, attributes and characters they see, which must agree;
// the median times and their ratio (printed last) are the figures. Goal: 1.0
// or less. So that the ratio is of the reading and not of page faults, the
// file is read once before any timing (it is in the page cache), each side
// runs once untimed, and the allocator keeps freed memory for the next round
// instead of handing it back to the system (mallopt), so that neither side
// faults in fresh pages each round; the page faults per round of each side are
// printed beside its time to show what is left.

#include "framework/text/XmlReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

std::string MakeDocument(int entities)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Level name=\"Bench\" "
                      "expertTime=\"900\" decorSetting=\"Forest\">\r\n";
    for (int i = 0; i < entities; ++i)
    {
        const std::string n = std::to_string(i);
        xml += "  <!-- entity " + n + " -->\r\n";
        xml += "  <Building type=\"Hut\" x=\"" + std::to_string(i % 64) + "\" y=\"" +
               std::to_string(i / 64) + "\" level=\"2\" name=\"Hut &amp; home " + n +
               "\" flipped=\"false\">\r\n";
        xml += "    <Worker name=\"Stovik " + n + "\" task=\"Gather\" speed=\"1.25\"/>\r\n";
        xml += "    <Cost food=\"10\" wood=\"20\" gold=\"0\"/>\r\n";
        xml += "    <Note>Built on day " + n + "</Note>\r\n";
        xml += "  </Building>\r\n";
    }
    xml += "</Level>\r\n";
    return xml;
}

struct Counts
{
    size_t elements = 0;
    size_t attributes = 0;
    size_t chars = 0; // of element names and attribute values: both sides see the same text
};

Counts ReadWithXmlReader(const std::string& path)
{
    XmlReader reader{String(path.c_str())};
    Counts c;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        ++c.elements;
        c.chars += reader.name.size();
        for (const XmlAttribute& attribute : reader.attributes)
        {
            ++c.attributes;
            c.chars += attribute.value.size();
        }
    }
    return c;
}

void Visit(const pugi::xml_node& node, Counts& c)
{
    if (node.type() == pugi::node_element)
    {
        ++c.elements;
        c.chars += std::char_traits<char>::length(node.name());
        for (const pugi::xml_attribute& attribute : node.attributes())
        {
            ++c.attributes;
            // XmlReader counts UTF-16 units; the benchmark's text is ASCII.
            c.chars += std::char_traits<char>::length(attribute.value());
        }
    }
    for (const pugi::xml_node& child : node.children())
        Visit(child, c);
}

Counts ReadWithPugixml(const std::string& path)
{
    // Both sides read the file from disk and keep what a caller would read:
    // pugixml builds its document, XmlReader hands out its nodes.
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    Counts c;
    if (document.load_file(path.c_str(), options))
        Visit(document, c);
    return c;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times one run and adds the page faults it took to `faults`.
template <typename F>
double Seconds(F&& run, long& faults)
{
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    faults += MinorFaults() - faultsBefore;
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Compare(const char* label, int entities, int rounds)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tumbleroot_bench_xmlread.xml";
    const std::string xml = MakeDocument(entities);
    std::ofstream(path, std::ios::binary) << xml;
    Counts ours, theirs;
    std::vector<double> oursTimes, pugiTimes;
    // The file read once puts it in the page cache; a first round of each
    // side warms the allocator, which keeps what they free from then on.
    {
        std::ifstream warm(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(warm)),
                                std::istreambuf_iterator<char>());
    }
    ReadWithXmlReader(path.string());
    ReadWithPugixml(path.string());
    long oursFaults = 0;
    long pugiFaults = 0;
    for (int i = 0; i < rounds; ++i)
    {
        oursTimes.push_back(Seconds([&] { ours = ReadWithXmlReader(path.string()); }, oursFaults));
        pugiTimes.push_back(Seconds([&] { theirs = ReadWithPugixml(path.string()); }, pugiFaults));
    }
    std::filesystem::remove(path);
    const double o = Median(oursTimes);
    const double p = Median(pugiTimes);
    std::printf("\n%s: %.1f MB, median of %d interleaved rounds (file and allocator warm)\n", label,
                xml.size() / (1024.0 * 1024.0), rounds);
    std::printf("  XmlReader: %8.2f ms, %ld page faults a round (%zu elements, %zu attributes, "
                "%zu chars)\n",
                o * 1000.0, oursFaults / rounds, ours.elements, ours.attributes, ours.chars);
    std::printf("  pugixml:   %8.2f ms, %ld page faults a round (%zu elements, %zu attributes, "
                "%zu chars)\n",
                p * 1000.0, pugiFaults / rounds, theirs.elements, theirs.attributes, theirs.chars);
    const bool same = ours.elements == theirs.elements && ours.attributes == theirs.attributes &&
                      ours.chars == theirs.chars;
    std::printf("  same counts: %s\n", same ? "yes" : "NO");
    std::printf("  ratio XmlReader / pugixml: %.3f\n", o / p);
}

} // namespace

int main()
{
    // Freed memory stays with the process, however large the block: each
    // round reuses the pages the one before faulted in.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Compare("level-shaped file of 1 MB", 4100, 15);
    Compare("level-shaped file of 30 MB", 120000, 5);
    return 0;
}
