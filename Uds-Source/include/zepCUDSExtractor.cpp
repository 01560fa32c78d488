// Base of the abstract extractor.
#include "zepCUDSExtractor.h"

zepCUDSExtractor::zepCUDSExtractor(std::intptr_t handle) : m_Handle(handle) {}

zepCUDSExtractor::~zepCUDSExtractor() = default;
