#pragma once
// The login screen's two fields. So far what the start options fill in: the user name and the
// password, which is a secret: it is shown masked and is never written anywhere by the game.
#include <string>

class GuiLogin
{
public:
    GuiLogin() = default;
    virtual ~GuiLogin();
    GuiLogin(const GuiLogin&) = delete;
    GuiLogin& operator=(const GuiLogin&) = delete;

    void SetUserName(const std::wstring& name) { m_userName = name; }
    const std::wstring& GetUserName() const { return m_userName; }
    void SetPassword(const std::wstring& password) { m_password = password; }
    // The password as typed, for the login itself only.
    const std::wstring& GetPassword() const { return m_password; }
    // What the field shows: one '*' per character.
    std::wstring GetMaskedPassword() const { return std::wstring(m_password.size(), L'*'); }

private:
    std::wstring m_userName;
    std::wstring m_password;
};

GuiLogin* GUILOGIN();
