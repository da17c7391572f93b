/*
 * Logs an exception's message and extends its call trace, one line per call.
 */
#include "framework/core/Exception.h"

#include "framework/core/Log.h"

void Exception::Print() const
{
    LogPrintf("error: %s\n", message);
}

void Exception::AddTraceLine(const char* where)
{
    trace = trace + "    at " + where + "\n";
}
