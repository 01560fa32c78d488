// zepInstallVersion: one "CVersion" record of an install archive, a version
// or a range of versions that an install package (or one of its file
// groups) suits, and the test of a device's version against it.
//
// A value is numerator / denominator in double precision (2.15 is stored as
// 215 / 100); a denominator of 0 follows IEEE arithmetic (infinity, or not a
// number for 0 / 0). In a product-id list only lowNumerator counts.
#pragma once

#include "zepBase.h"

class zepMFCArchive;

class zepInstallVersion : public zepBase
{
public:
    zepInstallVersion();
    ~zepInstallVersion() override;

    // Reads one record at the archive's read position; a class tag naming
    // another class is reported (code 0) and the fields are read anyway.
    void ReadData(zepMFCArchive &archive);

    // mode 0: version equals the lower value exactly; mode 1: lower <=
    // version <= upper (a bound that is not a number refuses nothing); any
    // other mode: every version.
    bool isCompatible(double version) const;

    qint32 mode() const { return m_Mode; }
    qint32 lowNumerator() const { return m_LowNumerator; }
    qint32 lowDenominator() const { return m_LowDenominator; }
    qint32 highNumerator() const { return m_HighNumerator; }
    qint32 highDenominator() const { return m_HighDenominator; }

private:
    qint32 m_Mode = 0;
    qint32 m_LowNumerator = 0;
    qint32 m_LowDenominator = 0;
    qint32 m_HighNumerator = 0;
    qint32 m_HighDenominator = 0;
};
