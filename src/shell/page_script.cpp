#include "shell/page_script.hpp"

#include <nlohmann/json.hpp>

namespace corralix::shell {

namespace {

// Commands go first as an HTTP POST to the IPC origin; when that is refused (the page's own
// policy does not admit it) the same message is sent over the message channel, and so is every
// later one. The host ignores a callback id it has already taken, so nothing runs twice. The
// channel answers each message itself, as the message of a rejected reply (a plain string, which
// the channel carries faster than a value): character 1, then "1" or "0" (success or error) and
// the value's JSON text, or nothing more when the command was taken by the HTTP attempt and
// answers that way. A rejection without that mark is the channel's own failure. Once the channel
// is in use a command's promise is settled by that answer directly: only commands that went by
// HTTP first keep callbacks for an answer that may come back as a script.
constexpr const char* kIpc = R"JS((function () {
  if (window.__CORRALIX_IPC__) return;
  const KEY = __KEY__;
  const LABEL = __LABEL__;
  const callbacks = new Map();
  let useChannel = false;
  let warned = false;

  const ids = new Uint32Array(1);
  function freshId() {
    let id;
    do {
      crypto.getRandomValues(ids);
      id = ids[0];
    } while (id === 0 || callbacks.has(id));
    return id;
  }
  function transformCallback(fn, once) {
    const id = freshId();
    callbacks.set(id, (value) => {
      if (once) callbacks.delete(id);
      if (fn) fn(value);
    });
    return id;
  }
  function run(id, value) {
    const fn = callbacks.get(id);
    if (fn) fn(value);
  }
  function messageOf(cmd, args, callback, error) {
    return { cmd: String(cmd), callback, error, payload: args === undefined ? {} : args, key: KEY };
  }
  // Looking the handler up goes through the engine on every access: look once.
  let channel = null;
  function postOverChannel(text) {
    channel ??= window.webkit.messageHandlers.corralixIpc;
    return channel.postMessage(text);
  }
  const NO_ANSWER = {};
  // The host's answer as the reply's text ("1" or "0" and the JSON), NO_ANSWER when it has none;
  // a failure of the channel itself throws its reason.
  function answerOf(reply) {
    const text = reply && reply.message;
    if (typeof text !== 'string' || text.charCodeAt(0) !== 1) throw String(text || reply);
    return text.length > 1 ? text.slice(1) : NO_ANSWER;
  }
  const succeeded = (answer) => answer.charCodeAt(0) === 49;
  const valueOf = (answer) => JSON.parse(answer.slice(1));
  function overChannel(text, message) {
    postOverChannel(text).then(
      () => run(message.error, 'IPC: the host answered out of turn'),
      (reply) => {
        let answer;
        try {
          answer = answerOf(reply);
        } catch (e) {
          return run(message.error, e);
        }
        if (answer === NO_ANSWER) return;
        run(succeeded(answer) ? message.callback : message.error, valueOf(answer));
      },
    );
  }
  function send(message) {
    const text = JSON.stringify(message);
    if (useChannel) return overChannel(text, message);
    fetch('ipc://localhost/' + encodeURIComponent(message.cmd), {
      method: 'POST',
      body: text,
      headers: { 'Content-Type': 'text/plain' },
    })
      .then((response) => {
        if (!response.ok) throw new Error('IPC answered ' + response.status);
      })
      .catch((error) => {
        if (!warned) {
          warned = true;
          console.warn('IPC over HTTP refused, using the message channel instead:', error);
        }
        useChannel = true;
        overChannel(text, message);
      });
  }
  function invokeOverChannel(cmd, args) {
    let text;
    try {
      const callback = freshId();
      let error;
      do error = freshId(); while (error === callback);
      text = JSON.stringify(messageOf(cmd, args, callback, error));
    } catch (e) {
      // Arguments that cannot be sent fail the call, not the caller's statement.
      return Promise.reject(e);
    }
    return postOverChannel(text).then(
      () => {
        throw 'IPC: the host answered out of turn';
      },
      (reply) => {
        const answer = answerOf(reply);
        if (answer === NO_ANSWER) throw 'IPC: the host gave no answer';
        if (succeeded(answer)) return valueOf(answer);
        throw valueOf(answer);
      },
    );
  }
  function invoke(cmd, args) {
    if (useChannel) return invokeOverChannel(cmd, args);
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        callbacks.delete(error);
        resolve(value);
      }, true);
      const error = transformCallback((value) => {
        callbacks.delete(callback);
        reject(value);
      }, true);
      send(messageOf(cmd, args, callback, error));
    });
  }

  function toBase64(data) {
    const bytes =
      data instanceof Uint8Array ? data
      : data instanceof ArrayBuffer ? new Uint8Array(data)
      : ArrayBuffer.isView(data) ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength)
      : new TextEncoder().encode(String(data));
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  async function listen(event, handler) {
    const id = transformCallback(handler, false);
    const eventId = await invoke('plugin:event|listen', {
      event, target: { kind: 'Window', label: LABEL }, handler: id,
    });
    return () => {
      callbacks.delete(id);
      return invoke('plugin:event|unlisten', { event, eventId });
    };
  }

  const closeHandlers = [];
  let closeUnlisten = null;
  async function onCloseRequested(handler) {
    closeHandlers.push(handler);
    if (!closeUnlisten) {
      closeUnlisten = listen('corralix://close-requested', async (event) => {
        let prevented = false;
        const request = { preventDefault() { prevented = true; }, isPreventDefault: () => prevented };
        for (const h of closeHandlers.slice()) {
          try { await h(request); } catch (e) { console.error(e); }
        }
        invoke('__shell|close_answer', { request: event.payload.request, allow: !prevented });
      });
    }
    await closeUnlisten;
    return () => {
      const i = closeHandlers.indexOf(handler);
      if (i >= 0) closeHandlers.splice(i, 1);
    };
  }

  const shell = Object.freeze({
    window: Object.freeze({ label: LABEL, onCloseRequested }),
    event: Object.freeze({ listen }),
    dialog: Object.freeze({
      save: (options) => invoke('plugin:dialog|save', { options: options || {} }),
      open: (options) => invoke('plugin:dialog|open', { options: options || {} }),
    }),
    fs: Object.freeze({
      writeFile: (path, data, options) =>
        invoke('plugin:fs|write_file', { path, data: toBase64(data), options: options || {} }),
      exists: (path, options) => invoke('plugin:fs|exists', { path, options: options || {} }),
      mkdir: (path, options) => invoke('plugin:fs|mkdir', { path, options: options || {} }),
    }),
    opener: Object.freeze({
      openUrl: (url, openWith) => invoke('plugin:opener|open_url', { url, with: openWith }),
    }),
    process: Object.freeze({
      exit: (code) => invoke('plugin:process|exit', { code: code || 0 }),
      relaunch: () => invoke('plugin:process|restart', {}),
    }),
  });

  const ipc = Object.freeze({ invoke, transformCallback, shell, __run: run });
  Object.defineProperty(window, '__CORRALIX_IPC__', { value: ipc });
  Object.defineProperty(window, '__CORRALIX_INTERNALS__', { value: ipc });
})();
)JS";

constexpr const char* kLinkClick = R"JS((function () {
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const a = e.target && e.target.closest ? e.target.closest('a') : null;
    if (!a || !a.href) return;
    if (!(a.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
    let url = new URL(a.href, window.location.href);
    // A link into the page's own origin is named by its http form, which the system browser
    // understands.
    if (url.protocol === window.location.protocol && url.host === window.location.host &&
        !['http:', 'https:'].includes(url.protocol))
      url = new URL('http://' + url.host + url.pathname + url.search + url.hash);
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    e.preventDefault();
    window.__CORRALIX_IPC__.invoke('plugin:opener|open_url', { url: url.toString() });
  });
})();
)JS";

std::string replace(std::string text, std::string_view what, std::string_view with) {
  auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::string ipc_script(std::string_view invoke_key, std::string_view window_label) {
  std::string s = replace(kIpc, "__KEY__", nlohmann::json(invoke_key).dump());
  return replace(std::move(s), "__LABEL__", nlohmann::json(window_label).dump());
}

std::string link_click_script() { return kLinkClick; }

}  // namespace corralix::shell
