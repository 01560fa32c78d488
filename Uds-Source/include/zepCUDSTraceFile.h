// The store's process-wide trace file. It is never opened, so traces produce
// no output; Open leaves it closed and IsOpen answers true so that nobody
// tries again.
#pragma once

#include <cstdio>

class zepCUDSTraceFile
{
public:
    static zepCUDSTraceFile &Instance();

    void Open() {}
    bool IsOpen() const { return true; }
    // Closes the file when one is open.
    void Close();
    // The open file, null while closed.
    std::FILE *GetFile() const { return m_file; }

    ~zepCUDSTraceFile() { Close(); }

private:
    zepCUDSTraceFile() = default;
    std::FILE *m_file = nullptr;
};
