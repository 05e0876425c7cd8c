#pragma once

#include "StoreError.h"

#include <optional>

class ObjectContext;

// A savepoint of the context's transaction for the life of a scope: what is done after it is kept by
// release() and undone by rollback(), or undone when the scope ends without either. An import wraps
// each row in one, so that a row that cannot be written leaves nothing behind:
//
//     ObjectStoreSavepoint row(context);
//     ... change objects ...
//     if (!context.save() || !row.release()) row.rollback();
class ObjectStoreSavepoint {
public:
    explicit ObjectStoreSavepoint(ObjectContext& context);
    ~ObjectStoreSavepoint();
    ObjectStoreSavepoint(const ObjectStoreSavepoint&) = delete;
    ObjectStoreSavepoint& operator=(const ObjectStoreSavepoint&) = delete;

    // False when the savepoint could not be made (the pending changes could not be written); release()
    // and rollback() then do nothing.
    bool isActive() const { return m_savepoint.has_value(); }
    const StoreError& error() const { return m_error; }

    bool release();
    bool rollback();

private:
    ObjectContext& m_context;
    std::optional<int> m_savepoint;
    StoreError m_error;
};
