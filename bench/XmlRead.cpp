// Parses one large generated XML file, shaped like a level file (nested
// elements with several attributes each, some entities, comments and white
// space), with XmlReader and with pugixml, and prints both times and their
// ratio. Each side visits every node, name, value and attribute once. The goal
// is no more than 1.5 times pugixml's time.

#include "framework/text/XmlReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

template <typename F>
double BestSeconds(int runs, F&& run)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

size_t ReadWithXmlReader(const std::string& path)
{
    XmlReader reader{String(path.c_str())};
    size_t units = 0;
    while (reader.Read())
    {
        units += reader.name.size() + reader.value.size();
        for (const XmlAttribute& attribute : reader.attributes)
            units += attribute.name.size() + attribute.value.size();
    }
    return units;
}

size_t Visit(const pugi::xml_node& node)
{
    size_t chars =
        std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.value());
    for (const pugi::xml_attribute& attribute : node.attributes())
        chars += std::char_traits<char>::length(attribute.name()) +
                 std::char_traits<char>::length(attribute.value());
    for (const pugi::xml_node& child : node.children())
        chars += Visit(child);
    return chars;
}

size_t ReadWithPugixml(const std::string& path)
{
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                             pugi::parse_ws_pcdata;
    if (!document.load_file(path.c_str(), options))
        return 0;
    return Visit(document);
}

} // namespace

int main()
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tumbleroot_bench_xmlread.xml";
    const std::string xml = MakeDocument(60000);
    std::ofstream(path, std::ios::binary) << xml;

    size_t ours = 0, theirs = 0;
    const double oursSeconds = BestSeconds(5, [&] { ours = ReadWithXmlReader(path.string()); });
    const double pugiSeconds = BestSeconds(5, [&] { theirs = ReadWithPugixml(path.string()); });
    std::filesystem::remove(path);

    std::printf("XML file: %.1f MB\n", xml.size() / (1024.0 * 1024.0));
    std::printf("XmlReader: %.1f ms (%zu units seen)\n", oursSeconds * 1000.0, ours);
    std::printf("pugixml:   %.1f ms (%zu chars seen)\n", pugiSeconds * 1000.0, theirs);
    std::printf("ratio XmlReader / pugixml: %.2f (goal: 1.5 or less)\n", oursSeconds / pugiSeconds);
    return 0;
}
