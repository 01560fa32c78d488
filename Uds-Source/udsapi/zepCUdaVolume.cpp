/*
 * Passes each question on to the provider context, answering false or null when there is none.
 * Both ids start as copies of the same value.
 */
#include "zepCUdaVolume.h"

zepCUdaVolume::zepCUdaVolume(zepCUdaContext *context, const CEGUID &id)
    : m_context(context), m_mountId(id), m_providerId(id)
{
}

zepCUdaVolume::~zepCUdaVolume() = default;

bool zepCUdaVolume::BypassProviders() const
{
    return m_context && m_context->BypassProviders();
}

const EdbFunctionTable *zepCUdaVolume::GetFunctions() const
{
    return m_context ? m_context->GetFunctionTable() : nullptr;
}

bool zepCUdaVolume::IsActive() const
{
    return m_context && m_context->IsActive();
}
