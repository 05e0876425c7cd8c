/*
 * Holds one savepoint number for a scope; once a successful release or any rollback has emptied
 * it, later calls and the destructor do nothing.
 */
#include "ObjectStoreSavepoint.h"

#include "ObjectContext.h"

ObjectStoreSavepoint::ObjectStoreSavepoint(ObjectContext& context)
    : m_context(context)
    , m_savepoint(context.createSavepoint(&m_error)) {}

ObjectStoreSavepoint::~ObjectStoreSavepoint() {
    rollback();
}

bool ObjectStoreSavepoint::release() {
    if (!m_savepoint) {
        return false;
    }
    // A failed release keeps the number, so the work can still be undone.
    if (!m_context.releaseSavepoint(*m_savepoint, &m_error)) {
        return false;
    }
    m_savepoint.reset();
    return true;
}

bool ObjectStoreSavepoint::rollback() {
    if (!m_savepoint) {
        return false;
    }
    const int savepoint = *m_savepoint;
    m_savepoint.reset();
    return m_context.rollbackToSavepoint(savepoint, &m_error);
}
