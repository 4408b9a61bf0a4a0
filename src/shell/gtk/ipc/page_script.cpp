#include "shell/gtk/ipc/page_script.hpp"

namespace ostrel::shell::gtk {

// Built-ins are taken at document start, before the page's own scripts could replace them.
const std::string_view PAGE_SCRIPT = R"JS((() => {
  'use strict';
  const fetchNative = window.fetch.bind(window);
  const encodeKey = encodeURIComponent;
  const reportError = window.reportError ? window.reportError.bind(window)
                                         : (error) => setTimeout(() => { throw error; });
  const pageBytes = crypto.getRandomValues(new Uint8Array(16));
  const page = Array.from(pageBytes, (b) => b.toString(16).padStart(2, '0')).join('');

  // Plain POSTs: what the shell needs to know besides the body goes in the address.
  const post = (route, body, query = '') =>
    fetchNative('ostrel-ipc://' + route + '?page=' + page + query, { method: 'POST', body });

  const encodeArgs = (args) => {
    if (args instanceof ArrayBuffer) return [new Uint8Array(args), '&payload=bytes'];
    if (ArrayBuffer.isView(args)) {
      return [new Uint8Array(args.buffer, args.byteOffset, args.byteLength), '&payload=bytes'];
    }
    return [JSON.stringify(args === undefined ? {} : args), ''];
  };

  // Resolves with the command's JSON value, rejects with its JSON error value.
  const invoke = async (cmd, args) => {
    const [body, query] = encodeArgs(args);
    let response;
    try {
      response = await post('invoke/' + encodeKey(String(cmd)), body, query);
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    const text = await response.text();
    const value = text === '' ? null : JSON.parse(text);
    if (response.ok) return value;
    throw value;
  };

  const handlers = new Map();
  let nextHandler = 1;
  let stream = null;

  const deliver = (line) => {
    const message = JSON.parse(line);
    for (const id of message.handlers) {
      const entry = handlers.get(id);
      if (!entry || entry.event !== message.event) continue;
      try {
        entry.handler({ event: message.event, id, payload: message.payload });
      } catch (error) {
        reportError(error);
      }
    }
  };

  const readLines = async (reader) => {
    const decoder = new TextDecoder();
    let buffered = '';
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      buffered += decoder.decode(value, { stream: true });
      let start = 0;
      let end;
      while ((end = buffered.indexOf('\n', start)) >= 0) {
        deliver(buffered.slice(start, end));
        start = end + 1;
      }
      buffered = buffered.slice(start);
    }
  };

  // One stream per document, opened with the first listener; the shell pairs it with the
  // document's listen calls by the page id, whichever arrives first.
  const openStream = () => {
    if (stream) return;
    stream = post('events/', '')
      .then((response) => (response.ok ? readLines(response.body.getReader()) : undefined))
      .catch(() => {})
      .then(() => { stream = null; });
  };

  const listen = async (event, handler) => {
    if (typeof handler !== 'function') throw 'listen needs a handler function';
    const id = nextHandler++;
    handlers.set(id, { event: String(event), handler });
    openStream();
    try {
      await invoke('plugin:event|listen', { event: String(event), handler: id });
    } catch (error) {
      handlers.delete(id);
      throw error;
    }
    return id;
  };

  const unlisten = async (id) => {
    if (!handlers.delete(id)) return;
    await invoke('plugin:event|unlisten', { handler: id });
  };

  Object.defineProperty(window, '__OSTREL_SHELL__', {
    value: Object.freeze({ invoke, listen, unlisten }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";

}  // namespace ostrel::shell::gtk
