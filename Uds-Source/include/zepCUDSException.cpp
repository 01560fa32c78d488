/*
 * Carries a store result code with a private heap copy of its message, so each exception object
 * can be copied and destroyed independently.
 */
#include "zepCUDSException.h"

#include "zepstring_t.h"
#include "zepuds.h"

#include <cstring>

zepCUDSException::zepCUDSException(int code) : m_code(code), m_text(nullptr)
{
    zepstring_t text;
    UdsGetErrorText(code, text);
    const int length = text.GetLength();
    m_text = new char[std::size_t(length) + 1];
    text.CopyToNarrow(m_text, -1);
}

zepCUDSException::zepCUDSException(const zepCUDSException &other)
    : std::exception(other), m_code(other.m_code), m_text(nullptr)
{
    CopyText(other.what());
}

zepCUDSException &zepCUDSException::operator=(const zepCUDSException &other)
{
    // Self-assignment must be skipped: with m_text already null, what() would answer an empty
    // string and the text would be lost.
    if (&other != this) {
        // CopyText overwrites m_text without freeing it, so the old buffer is kept aside and
        // deleted afterwards.
        char *old = m_text;
        m_text = nullptr;
        CopyText(other.what());
        delete[] old;
        m_code = other.m_code;
    }
    return *this;
}

zepCUDSException::~zepCUDSException()
{
    delete[] m_text;
}

const char *zepCUDSException::what() const noexcept
{
    return m_text ? m_text : "";
}

void zepCUDSException::CopyText(const char *text)
{
    const char *source = text ? text : "";
    const std::size_t length = std::strlen(source);
    m_text = new char[length + 1];
    // The extra byte copies the terminator: "abc" moves 4 bytes.
    std::memcpy(m_text, source, length + 1);
}

void UdsThrow(int code)
{
    throw zepCUDSException(code);
}
