#pragma once

// The interface the framework expects of the "Console" component (class
// "Local"), which a program registers with the component framework. The
// framework registers its command "wrc" there; the console calls the command
// with the words typed after its name.

#include <wirecraft/Export.h>

#include <bedrock/Component.h>
#include <bedrock/Function.h>

namespace Varnak {
namespace Wirecraft {

class WIRECRAFT_API IConsole : public Component::IUnknown {
public:
    using Command = Bedrock::TFunction2<int, int, char**>;

    // What the component framework finds under "Console".
    class WIRECRAFT_API IFactory : public Component::IFactoryUnknown {
    public:
        ~IFactory() override;
        virtual IConsole* create() = 0;
    };

    ~IConsole() override;
    virtual bool registerCommand(const Command& command, const char* name, const char* help) = 0;
};

} // namespace Wirecraft
} // namespace Varnak
