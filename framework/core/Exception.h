#pragma once
// The framework's exceptions: thrown by value, caught by reference. Each
// carries a message and a call trace that starts empty; an operation that
// wants to appear in error reports wraps its body in TRACE_BEGIN / TRACE_END,
// whose handler appends "    at Class::Operation\n" and rethrows the same
// exception, so the lines read innermost first.
#include "framework/core/String.h"

class Exception
{
public:
    explicit Exception(const char* message) : message(message) {}
    explicit Exception(const String& message) : message(message) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception() = default;

    // Writes "error: <message>\n" to the log; the trace is not written.
    virtual void Print() const;

    const String& GetMessage() const { return message; }
    const String& GetTrace() const { return trace; }
    // Appends "    at " + where + "\n", where is "Class::Operation".
    void AddTraceLine(const char* where);

    String message;
    String trace;
};

// An argument out of range (for example a level number).
class ArgumentException : public Exception
{
public:
    using Exception::Exception;
};

// A failure of the graphics device.
class GraphicsDeviceException : public Exception
{
public:
    using Exception::Exception;
};

// A failed assertion: the expression is the message.
class AssertionFailedException : public Exception
{
public:
    AssertionFailedException(const char* expression, const char* file, int line)
        : Exception(expression), file(file), line(line)
    {
    }

    String file;
    int line;
};

#define TRACE_BEGIN                                                                                \
    try                                                                                            \
    {
#define TRACE_END(where)                                                                           \
    }                                                                                              \
    catch (Exception & traceException_)                                                            \
    {                                                                                              \
        traceException_.AddTraceLine(where);                                                       \
        throw;                                                                                     \
    }
