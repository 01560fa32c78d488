// Base of the record fetchers.
#include "zepBCRecFetch.h"

zepBCRecFetch::zepBCRecFetch() = default;

zepBCRecFetch::~zepBCRecFetch() = default;

void zepBCRecFetch::SetMode(int) {}

void zepBCRecFetch::Unbind(int) {}
