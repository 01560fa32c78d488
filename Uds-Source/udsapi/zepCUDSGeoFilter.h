// Base of the geographic record filters: a derived class, written for the
// table in question, says where a record lies; the filters decide whether
// it lies in their area and where an ascending-latitude scan can start.
#pragma once

#include "zepCUDSRecordFilter.h"

class zepCUDSRecord;

class zepCUDSGeoFilter : public zepCUDSRecordFilter
{
public:
    // The record's position in degrees; a negative result is an error code,
    // which Match passes on.
    virtual int GetPosition(zepCUDSRecord *record, double &latitude, double &longitude) = 0;
    // The lower corner from which a scan in ascending latitude can begin.
    virtual void GetSearchStart(double &latitude, double &longitude) = 0;
};
