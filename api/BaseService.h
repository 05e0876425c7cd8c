#pragma once

#include "HttpRequestManager.h"

#include <memory>

// Base of every back-end service: each service object owns its own transport. A subclass has one
// request method that sets the header flags on http and calls its GET or POST with the endpoint
// path, the input's parameter dictionary, the two callbacks and a new, empty reply model.
class BaseService {
public:
    BaseService();
    virtual ~BaseService();
    BaseService(const BaseService&) = delete;
    BaseService& operator=(const BaseService&) = delete;

    // Set at construction and never replaced.
    const std::shared_ptr<HttpRequestManager> http;
};
