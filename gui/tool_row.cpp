/*
 * On GTK, reaches past wx into the native toolbar row and its overflow arrow. It finds the row
 * inside the box wx wraps around it, and queues a new resize whenever the arrow appears. It
 * attaches a menu proxy to the tool item holding a control, so that a control pushed off the row
 * shows up as an overflow-menu entry posting wxEVT_MENU to its top-level window. It also reports
 * the row's layout and the overflow menu so callers can inspect entries or activate them. Heap
 * data given to signal connections is freed by the matching delete... callbacks; on other
 * platforms every call is a stub.
 */
#include "tool_row.h"

#include "gtk_calls.h"

#include <memory>

#include <wx/event.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#ifdef __WXGTK__
namespace {

using gtkcall::gtk;
using Gtk = gtkcall::Table;
using gtkcall::Allocation;
using gtkcall::List;

// wx puts the toolkit's row into a box of its own.
void* rowOf(wxToolBar* toolbar)
{
    const Gtk& g = gtk();
    if (!g.ok || !toolbar || !toolbar->GetHandle()) return nullptr;
    void* widget = toolbar->GetHandle();
    // When the handle is not the row itself, the one child of that box is tried instead.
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
        // The last child that is not a tool item is taken; the result is null when there is none.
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
    // The weak reference turns null once the toolbar is destroyed, so a late signal does nothing.
    wxToolBar* toolbar = *static_cast<wxWeakRef<wxToolBar>*>(data);
    if (!toolbar) return;
    // Not now: the layout under way ends by forgetting any new request.
    toolbar->CallAfter([toolbar] {
        if (void* row = rowOf(toolbar)) gtk().queueResize(row);
    });
}

// Object-data keys used as markers so that watching and offering happen once per native widget.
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
    // The window the command was meant for no longer exists.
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
    // The Command is owned by the connection and freed by deleteCommand; its target is held only
    // weakly.
    g.connect(item, "activate", reinterpret_cast<void (*)()>(&onCommand), new Command{target, id}, &deleteCommand, 0);
    g.setSensitive(item, enabled);
    return item;
}

int onCreateMenuProxy(void* toolItem, void* data)
{
    const Gtk& g = gtk();
    const Offer& offer = *static_cast<Offer*>(data);
    wxWindow* control = offer.control;
    // Once the control is gone the item is given a null proxy, so it has no entry in the menu.
    if (!control) {
        g.setProxy(toolItem, kProxyId, nullptr);
        return 1;
    }
    // Commands go to the control's top-level window, not to the control itself.
    wxWindow* target = wxGetTopLevelParent(control);
    // enabledLike lets an entry follow the enabled state of another window instead of the
    // control's own.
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
    // The Offer passes to the connection here and is freed by deleteOffer.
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
        // Submenus are read recursively, keeping the toolkit's order of children.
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
    // The arrow is watched only once, however often this is called.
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
    // Id 0 is only a placeholder: with entries, the parent entry is never turned into a command.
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
        // A visible item that the row does not draw has gone into the overflow; separators are
        // left out of that count.
        if (g.childVisible(item)) layout.shown.push_back(rectOf(item));
        else if (!g.isA(item, g.separatorItemType())) ++layout.overflown;
    }
    if (void* arrow = arrowOf(row); arrow && g.visible(arrow)) {
        layout.arrowShown = true;
        layout.arrow = rectOf(arrow);
    }
    // Relative to the row, which the toolkit places inside wx's box.
    const wxRect own = rectOf(row);
    layout.size = own.GetSize();
    const wxPoint origin = own.GetTopLeft();
    for (wxRect& r : layout.shown) r.Offset(-origin);
    if (layout.arrowShown) layout.arrow.Offset(-origin);
    return layout;
}

bool standsOnRow(wxWindow* control)
{
    const Gtk& g = gtk();
    if (!g.ok || !control || !control->GetHandle()) return false;
    void* item = g.parent(control->GetHandle());
    // Only a control whose tool item is visible and drawn on the row can stand on it.
    if (!item || !g.isA(item, g.toolItemType()) || !g.visible(item) || !g.childVisible(item)) return false;
    void* row = g.parent(item);
    const wxRect own = rectOf(item);
    const wxRect area = rectOf(row);
    int end = area.GetRight();
    // When the arrow shows, the usable width ends one pixel before it.
    if (void* arrow = arrowOf(row); arrow && g.visible(arrow)) end = rectOf(arrow).x - 1;
    // Laid out (an item put on the row anew has no place until the next
    // layout), and whole before the arrow.
    return own.width > 1 && own.x >= area.x && own.GetRight() <= end;
}

std::vector<OverflowMenuItem> overflowMenu(wxToolBar* toolbar)
{
    std::vector<OverflowMenuItem> menu;
    void* row = rowOf(toolbar);
    if (!row) return menu;
    const Gtk& g = gtk();
    for (int i = 0, n = g.itemCount(row); i < n; ++i) {
        void* item = g.nthItem(row, i);
        // Only overflowed, non-separator items that have a proxy give a menu entry.
        if (!item || !g.visible(item) || g.childVisible(item) || g.isA(item, g.separatorItemType())) continue;
        if (void* proxy = g.retrieveProxy(item)) menu.push_back(menuItemOf(proxy));
    }
    return menu;
}

void chooseOverflowMenuItem(const OverflowMenuItem& item)
{
    // Activating the proxy runs onCommand, which queues the menu event rather than sending it at
    // once.
    if (item.handle && gtk().ok) gtk().activate(item.handle);
}

#else

void keepOverflowArrowRoom(wxToolBar*) {}
void offerInOverflowMenu(wxWindow*, const OverflowEntry&, wxWindow*) {}
void offerInOverflowMenu(wxWindow*, const wxString&, const std::vector<OverflowEntry>&, wxWindow*) {}
ToolRowLayout toolRowLayout(wxToolBar*) { return {}; }
// Without the native row there is no overflow, so every control counts as standing on the row.
bool standsOnRow(wxWindow*) { return true; }
std::vector<OverflowMenuItem> overflowMenu(wxToolBar*) { return {}; }
void chooseOverflowMenuItem(const OverflowMenuItem&) {}

#endif
