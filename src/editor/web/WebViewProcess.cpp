#include "editor/web/WebViewProcess.h"

#include "editor/web/WebViewChannel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::WebViewProcess
{

namespace
{

// GLib, GTK and WebKitGTK are reached through pointers looked up at run time; their
// objects are opaque here.
using gboolean = int;
using gpointer = void*;
using GCallback = void (*)();
struct GdkRGBA
{
    double red, green, blue, alpha;
};

struct Api
{
    void (*gdk_set_allowed_backends)(const char*);
    gboolean (*gtk_init_check)(int*, char***);
    void* (*gtk_plug_new)(unsigned long);
    unsigned long (*gtk_plug_get_id)(void*);
    void (*gtk_container_add)(void*, void*);
    void (*gtk_widget_show_all)(void*);
    void (*gdk_flush)();
    void (*gtk_main)();
    void (*gtk_main_quit)();
    unsigned long (*g_signal_connect_data)(void*, const char*, GCallback, gpointer, void*, int);
    unsigned int (*g_unix_fd_add)(int, int, gboolean (*)(int, int, gpointer), gpointer);
    void* (*g_object_new)(unsigned long, const char*, ...);
    void (*g_object_unref)(void*);
    void* (*g_object_ref)(void*);
    void (*g_free)(void*);
    void* (*g_memory_input_stream_new_from_data)(const void*, long, void (*)(void*));
    unsigned int (*g_quark_from_static_string)(const char*);
    void* (*g_error_new_literal)(unsigned int, int, const char*);
    void (*g_error_free)(void*);
    unsigned long (*webkit_web_view_get_type)();
    void* (*webkit_web_context_new_ephemeral)();
    void (*webkit_web_context_register_uri_scheme)(void*, const char*, void (*)(void*, gpointer), gpointer,
                                                   void*);
    void* (*webkit_web_context_get_security_manager)(void*);
    void (*webkit_security_manager_register_uri_scheme_as_secure)(void*, const char*);
    void (*webkit_security_manager_register_uri_scheme_as_cors_enabled)(void*, const char*);
    void* (*webkit_settings_new)();
    void (*webkit_settings_set_hardware_acceleration_policy)(void*, int);
    void* (*webkit_user_content_manager_new)();
    gboolean (*webkit_user_content_manager_register_script_message_handler)(void*, const char*);
    void* (*webkit_user_script_new)(const char*, int, int, const char* const*, const char* const*);
    void (*webkit_user_content_manager_add_script)(void*, void*);
    void (*webkit_user_script_unref)(void*);
    void (*webkit_web_view_load_uri)(void*, const char*);
    const char* (*webkit_web_view_get_uri)(void*);
    void (*webkit_web_view_set_background_color)(void*, const GdkRGBA*);
    void (*webkit_web_view_run_javascript)(void*, const char*, void*, void*, gpointer);
    const char* (*webkit_uri_scheme_request_get_uri)(void*);
    void (*webkit_uri_scheme_request_finish)(void*, void*, long, const char*);
    void (*webkit_uri_scheme_request_finish_error)(void*, void*);
    void* (*webkit_javascript_result_get_js_value)(void*);
    char* (*jsc_value_to_string)(void*);
    void (*webkit_policy_decision_use)(void*);
    void (*webkit_policy_decision_ignore)(void*);
    void* (*webkit_navigation_policy_decision_get_navigation_action)(void*);
    void* (*webkit_navigation_action_get_request)(void*);
    const char* (*webkit_uri_request_get_uri)(void*);
    void* (*webkit_uri_scheme_response_new)(void*, long);
    void (*webkit_uri_scheme_response_set_content_type)(void*, const char*);
    void (*webkit_uri_scheme_response_set_http_headers)(void*, void*);
    void (*webkit_uri_scheme_request_finish_with_response)(void*, void*);
    void* (*soup_message_headers_new)(int);
    void (*soup_message_headers_append)(void*, const char*, const char*);
    void* (*webkit_user_content_filter_store_new)(const char*);
    void (*webkit_user_content_filter_store_save)(void*, const char*, void*, void*,
                                                  void (*)(void*, void*, gpointer), gpointer);
    void* (*webkit_user_content_filter_store_save_finish)(void*, void*, void**);
    void (*webkit_user_content_manager_add_filter)(void*, void*);
    void (*webkit_user_content_filter_unref)(void*);
    void* (*g_bytes_new_static)(const void*, unsigned long);
    void (*g_bytes_unref)(void*);
    gboolean (*g_main_context_iteration)(void*, gboolean);
};

// Looks every function up; false (with the missing name) when one is absent.
bool load(Api& api, std::string& missing)
{
    // The run-time names: a user's machine has these without the -dev packages.
    void* gtk = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* webkit = ::dlopen("libwebkit2gtk-4.0.so.37", RTLD_NOW | RTLD_GLOBAL);
    if (gtk == nullptr || webkit == nullptr)
    {
        missing = gtk == nullptr ? "libgtk-3.so.0" : "libwebkit2gtk-4.0.so.37";
        return false;
    }
    bool ok = true;
    auto bind = [&](auto& pointer, const char* name)
    {
        void* symbol = ::dlsym(webkit, name);
        if (symbol == nullptr)
            symbol = ::dlsym(gtk, name);
        if (symbol == nullptr && ok)
        {
            missing = name;
            ok = false;
        }
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
    };
#define VANTREL_BIND(name) bind(api.name, #name)
    VANTREL_BIND(gdk_set_allowed_backends);
    VANTREL_BIND(gtk_init_check);
    VANTREL_BIND(gtk_plug_new);
    VANTREL_BIND(gtk_plug_get_id);
    VANTREL_BIND(gtk_container_add);
    VANTREL_BIND(gtk_widget_show_all);
    VANTREL_BIND(gdk_flush);
    VANTREL_BIND(gtk_main);
    VANTREL_BIND(gtk_main_quit);
    VANTREL_BIND(g_signal_connect_data);
    VANTREL_BIND(g_unix_fd_add);
    VANTREL_BIND(g_object_new);
    VANTREL_BIND(g_object_unref);
    VANTREL_BIND(g_object_ref);
    VANTREL_BIND(g_free);
    VANTREL_BIND(g_memory_input_stream_new_from_data);
    VANTREL_BIND(g_quark_from_static_string);
    VANTREL_BIND(g_error_new_literal);
    VANTREL_BIND(g_error_free);
    VANTREL_BIND(webkit_web_view_get_type);
    VANTREL_BIND(webkit_web_context_new_ephemeral);
    VANTREL_BIND(webkit_web_context_register_uri_scheme);
    VANTREL_BIND(webkit_web_context_get_security_manager);
    VANTREL_BIND(webkit_security_manager_register_uri_scheme_as_secure);
    VANTREL_BIND(webkit_security_manager_register_uri_scheme_as_cors_enabled);
    VANTREL_BIND(webkit_settings_new);
    VANTREL_BIND(webkit_settings_set_hardware_acceleration_policy);
    VANTREL_BIND(webkit_user_content_manager_new);
    VANTREL_BIND(webkit_user_content_manager_register_script_message_handler);
    VANTREL_BIND(webkit_user_script_new);
    VANTREL_BIND(webkit_user_content_manager_add_script);
    VANTREL_BIND(webkit_user_script_unref);
    VANTREL_BIND(webkit_web_view_load_uri);
    VANTREL_BIND(webkit_web_view_get_uri);
    VANTREL_BIND(webkit_web_view_set_background_color);
    VANTREL_BIND(webkit_web_view_run_javascript);
    VANTREL_BIND(webkit_uri_scheme_request_get_uri);
    VANTREL_BIND(webkit_uri_scheme_request_finish);
    VANTREL_BIND(webkit_uri_scheme_request_finish_error);
    VANTREL_BIND(webkit_javascript_result_get_js_value);
    VANTREL_BIND(jsc_value_to_string);
    VANTREL_BIND(webkit_policy_decision_use);
    VANTREL_BIND(webkit_policy_decision_ignore);
    VANTREL_BIND(webkit_navigation_policy_decision_get_navigation_action);
    VANTREL_BIND(webkit_navigation_action_get_request);
    VANTREL_BIND(webkit_uri_request_get_uri);
    VANTREL_BIND(webkit_uri_scheme_response_new);
    VANTREL_BIND(webkit_uri_scheme_response_set_content_type);
    VANTREL_BIND(webkit_uri_scheme_response_set_http_headers);
    VANTREL_BIND(webkit_uri_scheme_request_finish_with_response);
    VANTREL_BIND(soup_message_headers_new);
    VANTREL_BIND(soup_message_headers_append);
    VANTREL_BIND(webkit_user_content_filter_store_new);
    VANTREL_BIND(webkit_user_content_filter_store_save);
    VANTREL_BIND(webkit_user_content_filter_store_save_finish);
    VANTREL_BIND(webkit_user_content_manager_add_filter);
    VANTREL_BIND(webkit_user_content_filter_unref);
    VANTREL_BIND(g_bytes_new_static);
    VANTREL_BIND(g_bytes_unref);
    VANTREL_BIND(g_main_context_iteration);
#undef VANTREL_BIND
    return ok;
}

// The page may use what its own scheme serves and nothing else: no network, no
// inline scripts, no plug-ins. The pattern model's WebAssembly glue (emscripten's
// embind) builds its function wrappers with `new Function`, so the page's own
// scripts may evaluate code; the page sets inline styles on its elements (which
// cannot load anything: images and fonts still come from the scheme alone); the
// page's icon is an empty data: address.
constexpr const char* kContentSecurityPolicy =
    "default-src vantrel:; script-src vantrel: 'unsafe-eval' 'wasm-unsafe-eval'; img-src vantrel: data:; "
    "style-src vantrel: 'unsafe-inline'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// A content filter, applied by WebKit to every load a page starts (documents,
// scripts, images, fetches, sockets): everything is blocked but the page's own
// files and the blank page.
constexpr const char* kOnlyOwnScheme = R"([
{"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
{"trigger": {"url-filter": "^vantrel://app/"}, "action": {"type": "ignore-previous-rules"}},
{"trigger": {"url-filter": "^about:blank$"}, "action": {"type": "ignore-previous-rules"}}
])";

constexpr int kIoIn = 1, kIoOut = 4, kIoErr = 8, kIoHup = 16;
constexpr int kPolicyNavigation = 0, kPolicyNewWindow = 1;
constexpr int kLoadFinished = 3;

// Everything the child's callbacks share. The child is single-threaded: GTK's
// main loop calls all of them.
struct ChildState
{
    Api api{};
    Setup setup;
    int fd = -1;
    void* view = nullptr;
    WebViewChannel::Reader reader;
    std::map<std::uint32_t, void*> requests; // resource requests waiting for the editor
    std::uint32_t nextRequest = 1;
    std::string outgoing; // bytes the socket did not take yet
    bool writeWatch = false;

    void send(WebViewChannel::Type type, std::string_view payload)
    {
        outgoing += WebViewChannel::frame(type, payload);
        flush();
    }

    // The child never blocks on the editor: what the socket does not take now is
    // written when it can take more, so the two sides cannot wait on each other.
    void flush()
    {
        while (!outgoing.empty())
        {
            const auto n = ::send(fd, outgoing.data(), outgoing.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            outgoing.erase(0, static_cast<size_t>(n));
        }
        if (!outgoing.empty() && !writeWatch)
        {
            writeWatch = true;
            api.g_unix_fd_add(fd, kIoOut, &ChildState::writable, this);
        }
    }

    static gboolean writable(int, int, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        s.writeWatch = false;
        s.flush();
        return 0; // flush adds a new watch when it needs one
    }

    static gboolean readable(int, int condition, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        char buffer[65536];
        for (;;)
        {
            const auto n = ::recv(s.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0)
            {
                s.reader.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            {
                s.api.gtk_main_quit(); // the editor is gone
                return 0;
            }
            break;
        }
        char type = 0;
        std::string payload;
        while (s.reader.next(type, payload))
        {
            if (type == WebViewChannel::script)
                s.api.webkit_web_view_run_javascript(s.view, payload.c_str(), nullptr, nullptr, nullptr);
            else if (type == WebViewChannel::resourceData || type == WebViewChannel::resourceMissing)
                s.answer(type == WebViewChannel::resourceData, payload);
            else if (type == WebViewChannel::quit)
            {
                s.api.gtk_main_quit();
                return 0;
            }
        }
        if ((condition & (kIoErr | kIoHup)) != 0)
        {
            s.api.gtk_main_quit();
            return 0;
        }
        return 1;
    }

    // The editor holds the page's files: ask it, and finish the request when it answers.
    static void serve(void* request, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        std::string_view uri = s.api.webkit_uri_scheme_request_get_uri(request);
        if (uri.substr(0, std::strlen(kRoot)) != kRoot)
        {
            s.fail(request);
            return;
        }
        const auto id = s.nextRequest++;
        s.requests[id] = s.api.g_object_ref(request);
        s.send(WebViewChannel::resourceRequest,
               std::to_string(id) + "\n" + std::string(uri.substr(std::strlen(kRoot))));
    }

    void fail(void* request)
    {
        void* error = api.g_error_new_literal(api.g_quark_from_static_string("vantrel"), 404, "not found");
        api.webkit_uri_scheme_request_finish_error(request, error);
        api.g_error_free(error);
    }

    // "id\nmime\nbytes" for data, "id" for a path the editor does not serve.
    void answer(bool found, const std::string& payload)
    {
        const auto idEnd = payload.find('\n');
        const auto id =
            static_cast<std::uint32_t>(std::strtoul(payload.substr(0, idEnd).c_str(), nullptr, 10));
        const auto it = requests.find(id);
        if (it == requests.end())
            return;
        void* request = it->second;
        requests.erase(it);
        const auto mimeEnd =
            found && idEnd != std::string::npos ? payload.find('\n', idEnd + 1) : std::string::npos;
        if (mimeEnd == std::string::npos)
            fail(request);
        else
        {
            const std::string mime = payload.substr(idEnd + 1, mimeEnd - idEnd - 1);
            const size_t size = payload.size() - mimeEnd - 1;
            void* copy = std::malloc(std::max<size_t>(size, 1));
            std::memcpy(copy, payload.data() + mimeEnd + 1, size);
            void* stream = api.g_memory_input_stream_new_from_data(copy, static_cast<long>(size), &std::free);
            // Every answer carries the page's policy, so a document can only ever use
            // what this scheme serves.
            void* response = api.webkit_uri_scheme_response_new(stream, static_cast<long>(size));
            api.webkit_uri_scheme_response_set_content_type(response, mime.c_str());
            void* headers = api.soup_message_headers_new(1 /* response */);
            api.soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
            api.webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
            api.webkit_uri_scheme_request_finish_with_response(request, response);
            api.g_object_unref(response);
            api.g_object_unref(stream);
        }
        api.g_object_unref(request);
    }

    // Only the page's own address may load in the view; links and new windows go
    // nowhere (the page opens links through the editor, in the system browser).
    static gboolean decide(void*, void* decision, int type, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        if (type != kPolicyNavigation && type != kPolicyNewWindow)
            return 0;
        void* action = s.api.webkit_navigation_policy_decision_get_navigation_action(decision);
        std::string_view uri =
            s.api.webkit_uri_request_get_uri(s.api.webkit_navigation_action_get_request(action));
        const bool own = uri.substr(0, std::strlen(kRoot)) == kRoot || uri == "about:blank";
        if (type == kPolicyNavigation && own)
            s.api.webkit_policy_decision_use(decision);
        else
            s.api.webkit_policy_decision_ignore(decision);
        return 1;
    }

    static void message(void*, void* result, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        char* text = s.api.jsc_value_to_string(s.api.webkit_javascript_result_get_js_value(result));
        s.send(WebViewChannel::pageMessage, text != nullptr ? text : "");
        s.api.g_free(text);
    }

    static void loadChanged(void* view, int event, gpointer self)
    {
        auto& s = *static_cast<ChildState*>(self);
        if (event == kLoadFinished)
        {
            const char* uri = s.api.webkit_web_view_get_uri(view);
            s.send(WebViewChannel::loaded, uri != nullptr ? uri : "");
        }
    }
};

// Removes a folder holding only files, as the filter store leaves it.
void removeFolder(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlink((folder + "/" + entry->d_name).c_str());
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

// Compiles kOnlyOwnScheme and adds it to `content`. WebKit compiles filters into a
// store on disk: it lives in a private temporary folder for the moment it takes and
// is removed at once (the compiled filter stays mapped in memory).
bool addRequestFilter(Api& api, void* content)
{
    const char* temp = std::getenv("TMPDIR");
    std::string folder =
        std::string(temp != nullptr && *temp != 0 ? temp : "/tmp") + "/vantrel-filter-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return false;
    struct Saving
    {
        Api* api;
        void* filter = nullptr;
        bool done = false;
    } saving{&api};
    void* store = api.webkit_user_content_filter_store_new(folder.c_str());
    void* rules = api.g_bytes_new_static(kOnlyOwnScheme, std::strlen(kOnlyOwnScheme));
    api.webkit_user_content_filter_store_save(
        store, "vantrel-own-scheme", rules, nullptr,
        [](void* source, void* result, gpointer self)
        {
            auto& s = *static_cast<Saving*>(self);
            void* error = nullptr;
            s.filter = s.api->webkit_user_content_filter_store_save_finish(source, result, &error);
            if (error != nullptr)
                s.api->g_error_free(error);
            s.done = true;
        },
        &saving);
    while (!saving.done)
        api.g_main_context_iteration(nullptr, 1);
    api.g_bytes_unref(rules);
    api.g_object_unref(store);
    removeFolder(folder);
    if (saving.filter == nullptr)
        return false;
    api.webkit_user_content_manager_add_filter(content, saving.filter);
    api.webkit_user_content_filter_unref(saving.filter);
    return true;
}

} // namespace

[[noreturn]] void run(int fd, const Setup& setup)
{
    ChildState s;
    s.setup = setup;
    s.fd = fd;
    std::string missing;
    if (!load(s.api, missing))
    {
        WebViewChannel::writeAll(
            fd, WebViewChannel::frame(WebViewChannel::failed, "cannot load GTK: " + missing));
        ::_exit(1);
    }
    // GTK keeps its settings in memory: with dconf it would write a cache file to
    // the user's home.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // WebKitGTK cannot be embedded in an X11 window from a Wayland display.
    s.api.gdk_set_allowed_backends("x11");
    if (s.api.gtk_init_check(nullptr, nullptr) == 0)
    {
        WebViewChannel::writeAll(fd, WebViewChannel::frame(WebViewChannel::failed, "no display"));
        ::_exit(1);
    }

    // An ephemeral context keeps cookies, caches and storage in memory only.
    void* context = s.api.webkit_web_context_new_ephemeral();
    s.api.webkit_web_context_register_uri_scheme(context, kScheme, &ChildState::serve, &s, nullptr);
    void* security = s.api.webkit_web_context_get_security_manager(context);
    s.api.webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    s.api.webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

    void* settings = s.api.webkit_settings_new();
    s.api.webkit_settings_set_hardware_acceleration_policy(settings, 2 /* never */);

    void* content = s.api.webkit_user_content_manager_new();
    s.api.webkit_user_content_manager_register_script_message_handler(content, kScheme);
    s.api.g_signal_connect_data(content, "script-message-received::vantrel",
                                reinterpret_cast<GCallback>(&ChildState::message), &s, nullptr, 0);
    void* script = s.api.webkit_user_script_new(setup.pageScript.c_str(), 1 /* top frame only */,
                                                0 /* at document start */, nullptr, nullptr);
    s.api.webkit_user_content_manager_add_script(content, script);
    s.api.webkit_user_script_unref(script);
    if (!addRequestFilter(s.api, content))
    {
        WebViewChannel::writeAll(fd, WebViewChannel::frame(WebViewChannel::failed, "cannot filter requests"));
        ::_exit(1);
    }

    s.view = s.api.g_object_new(s.api.webkit_web_view_get_type(), "web-context", context,
                                "user-content-manager", content, "settings", settings, nullptr);
    const GdkRGBA background{((setup.backgroundRgb >> 16) & 0xff) / 255.0,
                             ((setup.backgroundRgb >> 8) & 0xff) / 255.0,
                             (setup.backgroundRgb & 0xff) / 255.0, 1.0};
    s.api.webkit_web_view_set_background_color(s.view, &background);
    s.api.g_signal_connect_data(s.view, "decide-policy", reinterpret_cast<GCallback>(&ChildState::decide), &s,
                                nullptr, 0);
    s.api.g_signal_connect_data(s.view, "load-changed", reinterpret_cast<GCallback>(&ChildState::loadChanged),
                                &s, nullptr, 0);

    void* plug = s.api.gtk_plug_new(0);
    s.api.gtk_container_add(plug, s.view);
    s.api.gtk_widget_show_all(plug);
    // The editor embeds the window as soon as it hears of it: the X server must
    // already hold the window and its XEmbed properties by then.
    s.api.gdk_flush();
    s.send(WebViewChannel::plugWindow, std::to_string(s.api.gtk_plug_get_id(plug)));

    s.api.g_unix_fd_add(fd, kIoIn | kIoErr | kIoHup, &ChildState::readable, &s);
    s.api.webkit_web_view_load_uri(s.view, setup.startAddress.c_str());
    s.api.gtk_main();
    ::_exit(0);
}

std::string programPath()
{
    // The program lies beside the module holding this code: the plug-in's .so in
    // its bundle, or a test or tool in the build's bin folder.
    Dl_info info{};
    std::string module;
    if (::dladdr(reinterpret_cast<void*>(&programPath), &info) != 0 && info.dli_fname != nullptr)
        module = info.dli_fname;
    char resolved[PATH_MAX];
    if (module.empty() || ::realpath(module.c_str(), resolved) == nullptr)
    {
        const auto n = ::readlink("/proc/self/exe", resolved, sizeof(resolved) - 1);
        resolved[n > 0 ? n : 0] = 0;
    }
    std::string path = resolved;
    return path.substr(0, path.rfind('/') + 1) + "vantrel-webview";
}

std::optional<Child> start(const Setup& setup)
{
    const auto program = programPath();
    if (::access(program.c_str(), X_OK) != 0)
        return std::nullopt;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return std::nullopt;

    // Everything the child needs is made before the fork: between fork and exec
    // only async-signal-safe calls are allowed.
    char background[16];
    std::snprintf(background, sizeof(background), "%06x", setup.backgroundRgb & 0xffffffu);
    // In the program the socket is descriptor 3, and no other descriptor of the
    // host's (audio devices, files, sockets) goes with it.
    constexpr int kProgramFd = 3;
    const std::string fdText = std::to_string(kProgramFd);
    const char* argv[] = {program.c_str(), fdText.c_str(), background, setup.startAddress.c_str(), nullptr};
    const auto failure = WebViewChannel::frame(WebViewChannel::failed, "cannot start " + program);

    const pid_t pid = ::fork();
    if (pid < 0)
    {
        ::close(pair[0]);
        ::close(pair[1]);
        return std::nullopt;
    }
    if (pid == 0)
    {
        if (pair[1] != kProgramFd)
            ::dup2(pair[1], kProgramFd);
        ::fcntl(kProgramFd, F_SETFD, 0); // this end alone survives the exec
        ::close_range(kProgramFd + 1, ~0u, 0);
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        [[maybe_unused]] auto written = ::write(kProgramFd, failure.data(), failure.size());
        ::_exit(127);
    }
    ::close(pair[1]);
    Child child{pid, pair[0]};
    if (!WebViewChannel::writeAll(child.fd,
                                  WebViewChannel::frame(WebViewChannel::pageScript, setup.pageScript)))
    {
        stop(child);
        return std::nullopt;
    }
    return child;
}

void stop(Child& child)
{
    bool asked = false;
    if (child.fd >= 0)
    {
        // A process that cannot take the request now (it stopped reading) is not waited for.
        asked = WebViewChannel::writeAll(child.fd, WebViewChannel::frame(WebViewChannel::quit, {}));
        ::close(child.fd);
        child.fd = -1;
    }
    if (child.pid > 0 && asked)
    {
        // Give it two seconds to close its window, then make sure it is gone.
        for (int i = 0; i < 200; ++i)
        {
            if (::waitpid(child.pid, nullptr, WNOHANG) == child.pid)
            {
                child.pid = -1;
                return;
            }
            ::usleep(10000);
        }
    }
    kill(child);
}

void kill(Child& child)
{
    if (child.fd >= 0)
    {
        ::close(child.fd);
        child.fd = -1;
    }
    if (child.pid > 0)
    {
        // SIGKILL ends a stopped process too.
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
}

} // namespace vantrel::WebViewProcess
