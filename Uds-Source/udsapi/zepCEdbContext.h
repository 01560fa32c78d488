// The concrete provider context: the own EDB provider's entry table, or the
// SQL Server Compact engine's. That engine is not part of this platform, so
// loading it fails and the mount reports access denied (5).
//
// Every context Create makes stays alive in a process-wide list until exit.
#pragma once

#include "zepCUdaContext.h"

#include <cstdint>

class zepCEdbContext : public zepCUdaContext
{
public:
    zepCEdbContext();
    ~zepCEdbContext() override;

    // A new loaded context (own: the own provider), held by the context list;
    // null when it cannot be loaded. The caller adds its own reference.
    static zepCEdbContext *Create(bool own);
    // Contexts Create has made so far (failed ones included).
    static int CreatedCount();

    bool Load(DWORD flags) override;
    const EdbFunctionTable *GetFunctionTable() const override { return &m_functions; }
    // 0 before loading, -1 for the own provider.
    intptr_t ModuleHandle() const { return m_module; }

private:
    intptr_t m_module = 0;
    EdbFunctionTable m_functions;
};
