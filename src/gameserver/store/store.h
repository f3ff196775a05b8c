#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace zarvok::gameserver {
// Limits on what a user may choose (bytes): refusals, not faults.
inline constexpr std::size_t kMaxNameBytes = 32, kMaxMailBytes = 254, kMaxPasswordBytes = 128, kMinPasswordBytes = 1;
struct Account {
    std::string name;
    std::string mail;
    bool mailValidated = false;
    std::map<std::string, double> ratings;
    bool operator==(const Account&) const = default;
};
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
class Store {
public:
    virtual ~Store() = default;
    virtual std::optional<std::string> Register(const std::string& name, const std::string& password,
                                                const std::string& mail) = 0;
    virtual std::optional<Account> Login(const std::string& name, const std::string& password) = 0;
    virtual std::optional<Account> Find(const std::string& name) = 0;
    virtual std::optional<std::string> ChangeMail(const std::string& name, const std::string& mail) = 0;
    virtual std::optional<std::string> ChangePassword(const std::string& name, const std::string& password) = 0;
    virtual std::optional<std::string> ResetPassword(const std::string& name, const std::string& mail) = 0;
    virtual void SetRatings(const std::map<std::string, std::map<std::string, double>>& ratings) = 0;
};
std::unique_ptr<Store> OpenStore(const std::string& database);
}  // namespace zarvok::gameserver
