/*
 * Fits the cut-off manager to the ConnectionCutOff interface by plain forwarding. Only a reference
 * is held, so the manager must outlive this object; shared() builds the manager first, which also
 * makes it be destroyed last.
 */
#include "CutOffConnectionCount.h"

#include "CutOffManager.h"

CutOffConnectionCount::CutOffConnectionCount(CutOffManager& manager)
    : m_manager(manager) {}

CutOffConnectionCount& CutOffConnectionCount::shared() {
    static CutOffConnectionCount count(CutOffManager::shared());
    return count;
}

bool CutOffConnectionCount::incrementConnectionCount() {
    return m_manager.incrementConnectionCount();
}

std::optional<QDateTime> CutOffConnectionCount::preCutOffDate() const {
    return m_manager.preCutOffDate();
}

bool CutOffConnectionCount::isInPreCutOffPeriod() const {
    return m_manager.isInPreCutOffPeriod();
}
