// Base of the record comparers.
#include "zepCUDSComparer.h"

zepCUDSComparer::zepCUDSComparer() = default;

zepCUDSComparer::~zepCUDSComparer() = default;
