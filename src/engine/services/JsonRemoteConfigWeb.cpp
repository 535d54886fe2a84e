/*
 * Starts an asynchronous GET and returns at once; one of two callbacks later hands the body to
 * Load or a reason to UseDefaults. A heap-allocated Request travels in the fetch's userData and
 * links the callbacks back to the config. webFetch_ marks the fetch in flight: callbacks clear it
 * when they finish one, and StopFetch uses it to cancel.
 */
#include "engine/services/JsonRemoteConfig.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>

// The browser's fetch: emscripten_fetch, whose answer arrives on the page's main thread between
// frames. The browser's own rules (same origin or CORS) decide what may be fetched.
namespace pp {
namespace {

// Owned by the fetch through userData; deleted by the callback that handles the answer, or by
// StopFetch.
struct Request {
    JsonRemoteConfig* config;
    std::string url;
    size_t maxBytes;
    long long timeoutMs;
};

}  // namespace

void JsonRemoteConfig::FetchUrl(const std::string& url, std::chrono::milliseconds timeout, size_t maxBytes) {
    StopFetch();
    if (!IsUrl(url)) {
        UseDefaults(url, "not an http:// or https:// address this build can fetch");
        return;
    }
    // The simulator under node has no browser to fetch with.
    // clang-format off
    const bool canFetch = EM_ASM_INT({ return typeof XMLHttpRequest != 'undefined'; });
    // clang-format on
    if (!canFetch) {
        UseDefaults(url, "this program cannot fetch outside a browser; give the configuration as a file");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        loaded_ = false;
        warnedNotLoaded_ = false;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // The whole body is gathered before onsuccess runs, so its size is compared there in one step.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    attr.userData = new Request{this, url, maxBytes, static_cast<long long>(timeout.count())};
    attr.onsuccess = [](emscripten_fetch_t* f) {
        auto* request = static_cast<Request*>(f->userData);
        if (!request) return;  // abandoned: StopFetch closed it
        JsonRemoteConfig* self = request->config;
        // Cleared first, so a later StopFetch does not close this fetch a second time.
        self->webFetch_ = nullptr;
        if (f->status != 200) {
            self->UseDefaults(request->url, "HTTP status " + std::to_string(f->status));
        } else if (f->numBytes > request->maxBytes) {
            self->UseDefaults(request->url,
                              "the answer is larger than " + std::to_string(request->maxBytes) + " bytes");
        } else {
            // Copied with its explicit length, before the close below releases the fetch's memory.
            self->Load(std::string(f->data, static_cast<size_t>(f->numBytes)), request->url);
        }
        delete request;
        emscripten_fetch_close(f);
    };
    attr.onerror = [](emscripten_fetch_t* f) {
        auto* request = static_cast<Request*>(f->userData);
        if (!request) return;
        JsonRemoteConfig* self = request->config;
        self->webFetch_ = nullptr;
        self->UseDefaults(request->url,
                          f->status ? "HTTP status " + std::to_string(f->status)
                                    : "request failed (no server, refused by the browser, or no complete "
                                      "answer within " +
                                          std::to_string(request->timeoutMs) + " ms)");
        delete request;
        emscripten_fetch_close(f);
    };
    webFetch_ = emscripten_fetch(&attr, url.c_str());
}

void JsonRemoteConfig::Wait() {
    // The page cannot block for its answer; it arrives between frames.
}

void JsonRemoteConfig::StopFetch() {
    auto* f = static_cast<emscripten_fetch_t*>(webFetch_);
    if (!f) return;
    webFetch_ = nullptr;
    delete static_cast<Request*>(f->userData);
    // Nulled before closing, because the close can itself run onerror, which must then find no
    // Request and leave the config alone.
    f->userData = nullptr;
    emscripten_fetch_close(f);
}

}  // namespace pp
