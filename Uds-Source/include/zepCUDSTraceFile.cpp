/*
 * Builds the one shared trace file object on first use and nulls its pointer after closing, so
 * Close may run again from the destructor.
 */
#include "zepCUDSTraceFile.h"

zepCUDSTraceFile &zepCUDSTraceFile::Instance()
{
    static zepCUDSTraceFile instance;
    return instance;
}

void zepCUDSTraceFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}
