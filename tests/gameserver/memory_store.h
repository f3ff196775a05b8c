/*
 * Keeps accounts in a map from name to a pair of the password as given and the Account that
 * lookups return, so code that takes a Store can be tested without a database. Register refuses
 * only an empty or taken name. ChangeMail, ChangePassword and SetRatings reach the account with
 * at(), which throws std::out_of_range for an unknown name. Login, Find and ResetPassword answer
 * std::nullopt for an unknown name.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "gameserver/store/store.h"

namespace zarvok::gameserver::testing {

// Accounts in memory, with the checks the real stores make that matter here.
class MemoryStore final : public Store {
public:
    std::optional<std::string> Register(const std::string& name, const std::string& password,
                                        const std::string& mail) override {
        if (name.empty()) return "Name is empty";
        if (accounts.contains(name)) return "Name is taken";
        // The password is kept in clear beside a new Account with the validation flag false and no
        // ratings.
        accounts[name] = {password, Account{name, mail, false, {}}};
        return std::nullopt;
    }
    std::optional<Account> Login(const std::string& name, const std::string& password) override {
        const auto it = accounts.find(name);
        if (it == accounts.end() || it->second.first != password) return std::nullopt;
        return it->second.second;
    }
    std::optional<Account> Find(const std::string& name) override {
        const auto it = accounts.find(name);
        if (it == accounts.end()) return std::nullopt;
        return it->second.second;
    }
    std::optional<std::string> ChangeMail(const std::string& name, const std::string& mail) override {
        if (mail.empty()) return "Mail is empty";
        accounts.at(name).second.mail = mail;
        return std::nullopt;
    }
    std::optional<std::string> ChangePassword(const std::string& name, const std::string& password) override {
        accounts.at(name).first = password;
        return std::nullopt;
    }
    std::optional<std::string> ResetPassword(const std::string& name, const std::string& mail) override {
        const auto it = accounts.find(name);
        if (it == accounts.end() || mail.empty() || it->second.second.mail != mail) return std::nullopt;
        // Every successful reset sets the same fixed password and returns it, so a caller can log
        // in with the returned value. An unknown name, an empty mail or a different mail gets
        // nullopt, and the password stays as it was.
        it->second.first = "newpassword12345";
        return it->second.first;
    }
    void SetRatings(const std::map<std::string, std::map<std::string, double>>& ratings) override {
        for (const auto& [name, kinds] : ratings) {
            for (const auto& [kind, value] : kinds) accounts.at(name).second.ratings[kind] = value;
        }
        // This counts calls, not ratings: one call carrying many names adds 1.
        ++ratingWrites;
    }

    std::map<std::string, std::pair<std::string, Account>> accounts;
    int ratingWrites = 0;
};

}  // namespace zarvok::gameserver::testing
