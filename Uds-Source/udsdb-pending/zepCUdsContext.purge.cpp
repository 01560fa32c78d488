// (to be merged into zepCUdsContext.cpp once the database context purges tables)

int zepCUdsContext::Purge(unsigned flags)
{
    if (flags & 1u) {
        // GeoPoint rows, leaving out what the GpsFix table refers to.
        const zepCUDSPurgeExclusion keepFixes = {0, 1002};
        PurgeTable(1003, 3, &keepFixes, 1);
    }
    if (flags & 2u)
        return PurgeTable(10, 0, nullptr, 0);
    return 0;
}
