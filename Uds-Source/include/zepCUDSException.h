// The exception of the typed entity layer: a store result code and its fixed
// text as 8-bit (ANSI) characters, in a buffer the exception owns. The text
// is never null; it is empty when the code has no text.
#pragma once

#include <exception>

class zepCUDSException : public std::exception
{
public:
    explicit zepCUDSException(int code);
    zepCUDSException(const zepCUDSException &other);
    zepCUDSException &operator=(const zepCUDSException &other);
    ~zepCUDSException() override;

    int GetCode() const { return m_code; }
    const char *what() const noexcept override;

private:
    void CopyText(const char *text);

    int m_code;
    char *m_text;
};

// Throws a zepCUDSException made from code.
[[noreturn]] void UdsThrow(int code);
