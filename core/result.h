#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tallix {

/// Outcome of an operation that returns nothing: either success or the system's error text.
class Status {
  public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Error(std::string text) {
        Status s;
        s.ok_ = false;
        s.error_ = std::move(text);
        return s;
    }
    /// A file that could not be opened because the process or the system had no descriptor
    /// left ("Too many open files"): it may open once another file is closed.
    static Status NoDescriptor(std::string text) {
        Status s = Error(std::move(text));
        s.noDescriptor_ = true;
        return s;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// The reason of a failure ("Permission denied", ...); empty on success.
    const std::string& error() const { return error_; }
    /// Whether the failure is for want of a descriptor (see NoDescriptor).
    bool noDescriptor() const { return noDescriptor_; }

  private:
    bool ok_ = true;
    bool noDescriptor_ = false;
    std::string error_;
};

/// A value or the system's error text. The core returns these instead of throwing.
template <typename T>
class Result {
  public:
    Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
    /// A failure. An OK status carries no value, so it is refused: the result is then a failure
    /// with the text kNoValue, never a success without a value.
    Result(Status failure)  // NOLINT: implicit by design
        : v_(failure.ok() ? Status::Error(kNoValue) : std::move(failure)) {}
    static Result Error(std::string text) { return Result(Status::Error(std::move(text))); }
    /// The error text of a Result made from an OK Status.
    static constexpr const char* kNoValue = "internal error: a result without a value";

    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(v_); }
    const T& value() const { return std::get<T>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<Status>(v_).error();
    }
    Status status() const { return ok() ? Status::Ok() : std::get<Status>(v_); }

  private:
    std::variant<T, Status> v_;
};

}  // namespace tallix
