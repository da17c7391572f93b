// The costs the core text and container types promise: copying a String is a
// pointer copy and one atomic increment; an equality test of unequal keys is
// decided by the cached hashes; Arrays of Strings grow without copying
// characters; the formatter's speed for a typical log line. Figures only.
#include "framework/core/Array.h"
#include "framework/core/Format.h"
#include "framework/core/String.h"

#include <chrono>
#include <cstdio>

namespace
{
template <typename F>
double NanosecondsPer(int count, F&& body)
{
    auto start = std::chrono::steady_clock::now();
    body();
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / count;
}

volatile int sink;
} // namespace

int main()
{
    const int n = 2000000;
    String text("Data/Images/Interface/Buttons/MainMenuPlay");

    double copy = NanosecondsPer(n,
                                 [&]
                                 {
                                     for (int i = 0; i < n; ++i)
                                     {
                                         String c = text;
                                         sink = c.GetLength();
                                     }
                                 });

    Array<String> keys;
    for (int i = 0; i < 1000; ++i)
        keys.Add(Format("Data/Images/Interface/Key%04d", i));
    String probe("Data/Images/Interface/Key0999");
    double lookup = NanosecondsPer(1000 * 1000,
                                   [&]
                                   {
                                       for (int round = 0; round < 1000; ++round)
                                           for (const String& k : keys)
                                               sink = (k == probe);
                                   });

    double grow = NanosecondsPer(100000,
                                 [&]
                                 {
                                     Array<String> list;
                                     for (int i = 0; i < 100000; ++i)
                                         list.Add(text);
                                     sink = list.GetCount();
                                 });

    double format = NanosecondsPer(
        200000,
        [&]
        {
            for (int i = 0; i < 200000; ++i)
                sink = Format("warning: %s missing (%i of %0.1f)\n", text, i, 2.5).GetLength();
        });

    std::printf("String copy:                     %7.1f ns\n", copy);
    std::printf("String == against 1000 keys:     %7.1f ns per test\n", lookup);
    std::printf("Array<String>::Add (growth):     %7.1f ns per element\n", grow);
    std::printf("Format of a log line:            %7.1f ns\n", format);
    return 0;
}
