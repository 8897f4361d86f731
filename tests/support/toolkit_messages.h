// What the toolkit prints of its own warnings and criticals ("Gtk-WARNING",
// "Gtk-CRITICAL") while an object of this class lives: the standard error
// goes into a file meanwhile, and is passed on when the object goes.
#pragma once

#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

class ToolkitMessages {
public:
    ToolkitMessages() : path_(testHome() + "/toolkit_messages.txt")
    {
        std::fflush(stderr);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0) return;
        saved_ = ::dup(2);
        ::dup2(file, 2);
        ::close(file);
    }
    ~ToolkitMessages()
    {
        const std::string text = Stop();
        std::fputs(text.c_str(), stderr);
    }
    ToolkitMessages(const ToolkitMessages&) = delete;
    ToolkitMessages& operator=(const ToolkitMessages&) = delete;

    bool Watching() const { return saved_ >= 0; }
    // The toolkit's lines so far that name `what` (a widget class, say).
    std::vector<std::string> Naming(const std::string& what)
    {
        std::fflush(stderr);
        std::vector<std::string> found;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);)
            if (line.find("Gtk-") != std::string::npos && line.find(what) != std::string::npos) found.push_back(line);
        return found;
    }

private:
    std::string Stop()
    {
        if (saved_ < 0) return {};
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        std::ifstream in(path_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path_;
    int saved_ = -1;
};
