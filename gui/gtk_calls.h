// Calls into the toolkit wx runs on (GTK 3), for what wx has no word for:
// the toolkit is loaded already, its headers need not be. Every member is
// null, and ok false, where a call is missing (another toolkit).
#pragma once

namespace gtkcall {

struct Allocation {
    int x, y, width, height;
};
struct List {
    void* data;
    List* next;
    List* prev;
};
using Type = unsigned long;
using Destroy = void (*)(void*, void*);

struct Table {
    unsigned long (*connect)(void*, const char*, void (*)(), void*, Destroy, int) = nullptr;
    int (*isA)(void*, Type) = nullptr;
    Type (*toolbarType)() = nullptr;
    Type (*toolItemType)() = nullptr;
    Type (*separatorItemType)() = nullptr;
    void* (*binChild)(void*) = nullptr;
    void* (*parent)(void*) = nullptr;
    int (*itemCount)(void*) = nullptr;
    void* (*nthItem)(void*, int) = nullptr;
    void (*forall)(void*, void (*)(void*, void*), void*) = nullptr;
    List* (*children)(void*) = nullptr;
    void (*freeList)(List*) = nullptr;
    void (*queueResize)(void*) = nullptr;
    int (*visible)(void*) = nullptr;
    int (*childVisible)(void*) = nullptr;
    void (*allocation)(void*, Allocation*) = nullptr;
    void (*preferredHeight)(void*, int*, int*) = nullptr;
    void* (*getData)(void*, const char*) = nullptr;
    void (*setData)(void*, const char*, void*) = nullptr;
    void* (*menuItemNew)(const char*) = nullptr;
    const char* (*menuItemLabel)(void*) = nullptr;
    void* (*menuNew)() = nullptr;
    void (*menuAppend)(void*, void*) = nullptr;
    void (*setSubmenu)(void*, void*) = nullptr;
    void* (*submenu)(void*) = nullptr;
    void (*activate)(void*) = nullptr;
    void (*setSensitive)(void*, int) = nullptr;
    int (*sensitive)(void*) = nullptr;
    void (*show)(void*) = nullptr;
    void (*hide)(void*) = nullptr;
    void (*setProxy)(void*, const char*, void*) = nullptr;
    void* (*retrieveProxy)(void*) = nullptr;
    bool ok = false;
};

const Table& gtk();

}  // namespace gtkcall
