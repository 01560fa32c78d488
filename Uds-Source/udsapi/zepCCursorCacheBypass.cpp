// Cursor-cache bypass guard.
#include "zepCCursorCacheBypass.h"

#include "zepCUDSContext.h"

// Switches the context's cursor-cache bypass on for the guard's lifetime; a null context makes the
// guard do nothing.
zepCCursorCacheBypass::zepCCursorCacheBypass(zepCUDSContext *context) : m_Context(context)
{
    if (m_Context)
        m_Context->SetCursorCacheBypass(true);
}

zepCCursorCacheBypass::~zepCCursorCacheBypass()
{
    if (m_Context)
        m_Context->SetCursorCacheBypass(false);
    m_Context.Release();
}
