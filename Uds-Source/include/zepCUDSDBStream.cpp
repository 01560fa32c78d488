// Base of the property streams.
#include "zepCUDSDBStream.h"

zepCUDSDBStream::zepCUDSDBStream() = default;

zepCUDSDBStream::~zepCUDSDBStream() = default;
