#pragma once
// Enters one element of a document and leaves it again on every path out of the scope, so an
// early return of a reader or writer never leaves the document standing in the wrong element.
#include "base/utils/XMLDocument.h"

#include <string_view>

class XMLEnteredElement
{
public:
    XMLEnteredElement(XMLDocument& document, std::string_view name, bool optional)
        : m_document(document), m_entered(document.Enter(name, optional))
    {
    }
    ~XMLEnteredElement()
    {
        if (m_entered)
        {
            m_document.Leave();
        }
    }
    XMLEnteredElement(const XMLEnteredElement&) = delete;
    XMLEnteredElement& operator=(const XMLEnteredElement&) = delete;
    explicit operator bool() const { return m_entered; }

private:
    XMLDocument& m_document;
    bool m_entered;
};
