// The module's files, fetched as soon as the page opens (index.html loads
// this script first) and their bytes shown on the landing's progress bar as
// they come; the script is run from the bytes fetched, the wasm and the data
// handed to the module, so nothing is fetched twice.

export const FILES = ['velkorin_page.js', 'velkorin_page.wasm', 'velkorin_page.data'];

// A file that did not come: its name and why.
export class LoadError extends Error {
  constructor(file, reason) {
    super(`${file}: ${reason}`);
    this.file = file;
  }
}

async function fetchCounted(file, onBytes) {
  let response;
  try {
    response = await fetch(file);
  } catch (error) {
    throw new LoadError(file, `the connection failed (${error.message})`);
  }
  if (!response.ok) throw new LoadError(file, `the server answered ${response.status} ${response.statusText}`.trim());
  const chunks = [];
  let size = 0;
  const reader = response.body.getReader();
  for (;;) {
    let part;
    try {
      part = await reader.read();
    } catch (error) {
      throw new LoadError(file, `the download broke off (${error.message})`);
    }
    if (part.done) break;
    chunks.push(part.value);
    size += part.value.length;
    onBytes(part.value.length);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

function runScript(bytes) {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    const script = document.createElement('script');
    script.src = url;
    script.onload = () => {
      URL.revokeObjectURL(url);
      if (typeof window.VelkorinModule === 'function') resolve(window.VelkorinModule);
      else reject(new LoadError(FILES[0], 'it defines no VelkorinModule'));
    };
    script.onerror = () => reject(new LoadError(FILES[0], 'it does not run'));
    document.head.append(script);
  });
}

// Fetches the three files at once; onProgress(bytes so far). Resolves to
// { factory, wasm, data }: the factory VelkorinModule, the wasm compiled
// (so that a start compiles nothing) and the data's ArrayBuffer.
async function loadModule(onProgress) {
  let loaded = 0;
  const count = (n) => {
    loaded += n;
    onProgress(loaded);
  };
  const [script, wasm, data] = await Promise.all(FILES.map((file) => fetchCounted(file, count)));
  let compiled;
  try {
    compiled = await WebAssembly.compile(wasm);
  } catch (error) {
    throw new LoadError(FILES[1], `it does not compile (${error.message})`);
  }
  return { factory: await runScript(script), wasm: compiled, data: data.buffer };
}

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

// What has come so far: bytes, and when the first of them came (ms from
// the page's opening).
export const progress = { bytes: 0, total: Number(document.documentElement.dataset.loadBytes) || 0, firstMs: null };

function show(bytes) {
  progress.bytes = bytes;
  progress.firstMs ??= performance.now();
  const { total } = progress;
  document.getElementById('progress').value = Math.min(bytes, total || bytes);
  document.getElementById('load-text').textContent = `Loading: ${megabytes(bytes)} of ${megabytes(total)}`;
  document.getElementById('waiting').textContent = `Loading the show: ${total ? Math.floor((100 * bytes) / total) : 0} %`;
}

// The load, started now; null when the page cannot run at all (index.html
// has said why).
export const loading = document.documentElement.dataset.failed ? null : loadModule(show).then((loaded) => {
  document.getElementById('progress').value = document.getElementById('progress').max;
  document.getElementById('load-text').textContent = `Ready (${megabytes(progress.bytes)} loaded)`;
  return loaded;
}, (error) => {
  document.getElementById('load-text').textContent = 'Not loaded';
  throw error;
});
// The page tells a failed load (page.js); unhandled here it would also be
// reported as an error of the page's own.
loading?.catch(() => {});
