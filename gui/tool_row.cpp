#include "tool_row.h"

#include <memory>

#include <wx/event.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#ifdef __WXGTK__
namespace {

// The toolkit wx runs on is loaded already; its headers need not be.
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

struct Gtk {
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
    void (*setProxy)(void*, const char*, void*) = nullptr;
    void* (*retrieveProxy)(void*) = nullptr;
    bool ok = false;
};

template <class F>
void load(F& f, const char* name, bool& ok)
{
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    ok = ok && f;
}

const Gtk& gtk()
{
    static const Gtk g = [] {
        Gtk t;
        bool ok = true;
        load(t.connect, "g_signal_connect_data", ok);
        load(t.isA, "g_type_check_instance_is_a", ok);
        load(t.toolbarType, "gtk_toolbar_get_type", ok);
        load(t.toolItemType, "gtk_tool_item_get_type", ok);
        load(t.separatorItemType, "gtk_separator_tool_item_get_type", ok);
        load(t.binChild, "gtk_bin_get_child", ok);
        load(t.parent, "gtk_widget_get_parent", ok);
        load(t.itemCount, "gtk_toolbar_get_n_items", ok);
        load(t.nthItem, "gtk_toolbar_get_nth_item", ok);
        load(t.forall, "gtk_container_forall", ok);
        load(t.children, "gtk_container_get_children", ok);
        load(t.freeList, "g_list_free", ok);
        load(t.queueResize, "gtk_widget_queue_resize", ok);
        load(t.visible, "gtk_widget_get_visible", ok);
        load(t.childVisible, "gtk_widget_get_child_visible", ok);
        load(t.allocation, "gtk_widget_get_allocation", ok);
        load(t.getData, "g_object_get_data", ok);
        load(t.setData, "g_object_set_data", ok);
        load(t.menuItemNew, "gtk_menu_item_new_with_label", ok);
        load(t.menuItemLabel, "gtk_menu_item_get_label", ok);
        load(t.menuNew, "gtk_menu_new", ok);
        load(t.menuAppend, "gtk_menu_shell_append", ok);
        load(t.setSubmenu, "gtk_menu_item_set_submenu", ok);
        load(t.submenu, "gtk_menu_item_get_submenu", ok);
        load(t.activate, "gtk_menu_item_activate", ok);
        load(t.setSensitive, "gtk_widget_set_sensitive", ok);
        load(t.sensitive, "gtk_widget_get_sensitive", ok);
        load(t.show, "gtk_widget_show", ok);
        load(t.setProxy, "gtk_tool_item_set_proxy_menu_item", ok);
        load(t.retrieveProxy, "gtk_tool_item_retrieve_proxy_menu_item", ok);
        t.ok = ok;
        return t;
    }();
    return g;
}

// wx puts the toolkit's row into a box of its own.
void* rowOf(wxToolBar* toolbar)
{
    const Gtk& g = gtk();
    if (!g.ok || !toolbar || !toolbar->GetHandle()) return nullptr;
    void* widget = toolbar->GetHandle();
    if (!g.isA(widget, g.toolbarType())) widget = g.binChild(widget);
    return widget && g.isA(widget, g.toolbarType()) ? widget : nullptr;
}

// The arrow is the one internal child of the row that is no item.
void* arrowOf(void* row)
{
    const Gtk& g = gtk();
    struct Search {
        const Gtk* g;
        void* arrow = nullptr;
    } search{&g};
    g.forall(row, [](void* child, void* data) {
        auto* s = static_cast<Search*>(data);
        if (!s->g->isA(child, s->g->toolItemType())) s->arrow = child;
    }, &search);
    return search.arrow;
}

wxRect rectOf(void* widget)
{
    Allocation a{};
    gtk().allocation(widget, &a);
    return wxRect(a.x, a.y, a.width, a.height);
}

void deleteWeakRow(void* data, void*) { delete static_cast<wxWeakRef<wxToolBar>*>(data); }

void onArrowShown(void*, void* data)
{
    wxToolBar* toolbar = *static_cast<wxWeakRef<wxToolBar>*>(data);
    if (!toolbar) return;
    // Not now: the layout under way ends by forgetting any new request.
    toolbar->CallAfter([toolbar] {
        if (void* row = rowOf(toolbar)) gtk().queueResize(row);
    });
}

const char* const kArrowWatched = "kvro-tarly-arrow-watched";
const char* const kProxyId = "kvro-tarly-proxy";

// What one control offers in the overflow menu.
struct Offer {
    wxWeakRef<wxWindow> control;
    wxWeakRef<wxWindow> enabledLike;
    OverflowEntry entry;                 // without entries
    std::vector<OverflowEntry> entries;  // a submenu under entry.label
};

struct Command {
    wxWeakRef<wxWindow> target;
    int id;
};

void deleteOffer(void* data, void*) { delete static_cast<Offer*>(data); }
void deleteCommand(void* data, void*) { delete static_cast<Command*>(data); }

void onCommand(void*, void* data)
{
    const Command& command = *static_cast<Command*>(data);
    if (!command.target) return;
    // After the menu is gone: the command may open a modal dialog.
    auto* event = new wxCommandEvent(wxEVT_MENU, command.id);
    event->SetEventObject(command.target.get());
    wxQueueEvent(command.target->GetEventHandler(), event);
}

void* commandItem(const wxString& label, int id, wxWindow* target, bool enabled)
{
    const Gtk& g = gtk();
    void* item = g.menuItemNew(label.utf8_str());
    g.connect(item, "activate", reinterpret_cast<void (*)()>(&onCommand), new Command{target, id}, &deleteCommand, 0);
    g.setSensitive(item, enabled);
    return item;
}

int onCreateMenuProxy(void* toolItem, void* data)
{
    const Gtk& g = gtk();
    const Offer& offer = *static_cast<Offer*>(data);
    wxWindow* control = offer.control;
    if (!control) {
        g.setProxy(toolItem, kProxyId, nullptr);
        return 1;
    }
    wxWindow* target = wxGetTopLevelParent(control);
    const bool enabled = offer.enabledLike ? offer.enabledLike->IsEnabled() : control->IsEnabled();
    void* item = nullptr;
    if (offer.entries.empty()) {
        item = commandItem(offer.entry.label, offer.entry.id, target, enabled);
    } else {
        item = g.menuItemNew(offer.entry.label.utf8_str());
        void* menu = g.menuNew();
        for (const OverflowEntry& entry : offer.entries) {
            void* sub = commandItem(entry.label, entry.id, target, enabled);
            g.show(sub);
            g.menuAppend(menu, sub);
        }
        g.setSubmenu(item, menu);
    }
    g.setProxy(toolItem, kProxyId, item);
    // After: the toolkit gives the entry the state of the item that holds the control.
    g.setSensitive(item, enabled);
    return 1;
}

void offer(wxWindow* control, std::unique_ptr<Offer> what)
{
    const Gtk& g = gtk();
    if (!g.ok || !control || !control->GetHandle()) return;
    void* toolItem = g.parent(control->GetHandle());
    if (!toolItem || !g.isA(toolItem, g.toolItemType())) return;
    // Once per item the row holds the control in.
    if (g.getData(toolItem, kProxyId)) return;
    g.setData(toolItem, kProxyId, toolItem);
    g.connect(toolItem, "create-menu-proxy", reinterpret_cast<void (*)()>(&onCreateMenuProxy), what.release(),
              &deleteOffer, 0);
}

wxString labelOf(void* menuItem)
{
    const char* label = gtk().menuItemLabel(menuItem);
    return label ? wxString::FromUTF8(label) : wxString();
}

OverflowMenuItem menuItemOf(void* item)
{
    const Gtk& g = gtk();
    OverflowMenuItem m;
    m.label = labelOf(item);
    m.enabled = g.sensitive(item) != 0;
    m.handle = item;
    if (void* menu = g.submenu(item)) {
        List* children = g.children(menu);
        for (List* l = children; l; l = l->next) m.submenu.push_back(menuItemOf(l->data));
        g.freeList(children);
    }
    return m;
}

}  // namespace

void keepOverflowArrowRoom(wxToolBar* toolbar)
{
    void* row = rowOf(toolbar);
    if (!row) return;
    void* arrow = arrowOf(row);
    const Gtk& g = gtk();
    if (!arrow || g.getData(arrow, kArrowWatched)) return;
    g.setData(arrow, kArrowWatched, arrow);
    g.connect(arrow, "show", reinterpret_cast<void (*)()>(&onArrowShown), new wxWeakRef<wxToolBar>(toolbar),
              &deleteWeakRow, 0);
}

void offerInOverflowMenu(wxWindow* control, const OverflowEntry& entry, wxWindow* enabledLike)
{
    offer(control, std::make_unique<Offer>(Offer{control, enabledLike, entry, {}}));
}

void offerInOverflowMenu(wxWindow* control, const wxString& label, const std::vector<OverflowEntry>& entries,
                         wxWindow* enabledLike)
{
    offer(control, std::make_unique<Offer>(Offer{control, enabledLike, OverflowEntry{label, 0}, entries}));
}

ToolRowLayout toolRowLayout(wxToolBar* toolbar)
{
    ToolRowLayout layout;
    void* row = rowOf(toolbar);
    if (!row) return layout;
    const Gtk& g = gtk();
    for (int i = 0, n = g.itemCount(row); i < n; ++i) {
        void* item = g.nthItem(row, i);
        if (!item || !g.visible(item)) continue;
        if (g.childVisible(item)) layout.shown.push_back(rectOf(item));
        else if (!g.isA(item, g.separatorItemType())) ++layout.overflown;
    }
    if (void* arrow = arrowOf(row); arrow && g.visible(arrow)) {
        layout.arrowShown = true;
        layout.arrow = rectOf(arrow);
    }
    // Relative to the row, which the toolkit places inside wx's box.
    const wxPoint origin = rectOf(row).GetTopLeft();
    for (wxRect& r : layout.shown) r.Offset(-origin);
    if (layout.arrowShown) layout.arrow.Offset(-origin);
    return layout;
}

bool standsOnRow(wxWindow* control)
{
    const Gtk& g = gtk();
    if (!g.ok || !control || !control->GetHandle()) return false;
    void* item = g.parent(control->GetHandle());
    return item && g.isA(item, g.toolItemType()) && g.visible(item) && g.childVisible(item);
}

std::vector<OverflowMenuItem> overflowMenu(wxToolBar* toolbar)
{
    std::vector<OverflowMenuItem> menu;
    void* row = rowOf(toolbar);
    if (!row) return menu;
    const Gtk& g = gtk();
    for (int i = 0, n = g.itemCount(row); i < n; ++i) {
        void* item = g.nthItem(row, i);
        if (!item || !g.visible(item) || g.childVisible(item) || g.isA(item, g.separatorItemType())) continue;
        if (void* proxy = g.retrieveProxy(item)) menu.push_back(menuItemOf(proxy));
    }
    return menu;
}

void chooseOverflowMenuItem(const OverflowMenuItem& item)
{
    if (item.handle && gtk().ok) gtk().activate(item.handle);
}

#else

void keepOverflowArrowRoom(wxToolBar*) {}
void offerInOverflowMenu(wxWindow*, const OverflowEntry&, wxWindow*) {}
void offerInOverflowMenu(wxWindow*, const wxString&, const std::vector<OverflowEntry>&, wxWindow*) {}
ToolRowLayout toolRowLayout(wxToolBar*) { return {}; }
bool standsOnRow(wxWindow*) { return true; }
std::vector<OverflowMenuItem> overflowMenu(wxToolBar*) { return {}; }
void chooseOverflowMenuItem(const OverflowMenuItem&) {}

#endif
