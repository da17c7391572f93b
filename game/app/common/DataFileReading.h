#pragma once
// Small steps shared by the readers of the game's XML data files.
#include "framework/text/XmlReader.h"

// At a start element: reads up to its matching end element and stops there,
// so that the caller's next Read delivers the node right after the element.
// (The reader's own Skip goes one node further, which loses an element that
// follows without white space between.) False when the text ended first.
inline bool SkipElementContent(XmlReader& reader)
{
    if (reader.nodeType != XmlNodeStartElement)
        return true;
    const int32_t elementDepth = reader.depth;
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
            return true;
    }
    return false;
}

// Reads up to the root's start element and stops on it, so that the caller's
// next Read delivers the first node inside the root. False (with the
// reader's error logged) when there is no root element.
inline bool EnterRootElement(XmlReader& reader)
{
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeStartElement)
            return true;
        if (reader.nodeType == XmlNodeEndElement)
            break;
    }
    if (!reader.HasFailed())
        reader.ReportError("Start of an element expected.");
    return false;
}
