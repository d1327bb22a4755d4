// The page-side interface that the desktop shell injects (see the README's shell section).
export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface FsOptions {
  baseDir?: 'AppLocalData' | 'Download' | 'Cache';
  recursive?: boolean;
  /** writeFile adds the bytes at the file's end instead of replacing it. */
  append?: boolean;
}

export interface ShellServices {
  window: {
    label: string;
    onCloseRequested(handler: (e: { preventDefault(): void }) => unknown): Promise<() => void>;
  };
  event: {
    listen(name: string, handler: (event: { payload: unknown }) => void): Promise<() => Promise<void>>;
  };
  dialog: {
    save(options: { filters?: FileFilter[]; defaultPath?: string }): Promise<string | null>;
    open(options: { filters?: FileFilter[]; multiple?: boolean }): Promise<string | string[] | null>;
  };
  fs: {
    writeFile(path: string, data: Uint8Array, options?: FsOptions): Promise<void>;
    exists(path: string, options?: FsOptions): Promise<boolean>;
    mkdir(path: string, options?: FsOptions): Promise<void>;
  };
  opener: { openUrl(url: string, openWith?: string): Promise<void> };
  process: { exit(code?: number): Promise<void>; relaunch(): Promise<void> };
}

export interface ShellIpc {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  shell: ShellServices;
}

/** The injected interface; only call this on the desktop (after `isDesktopShell`). */
export function shellIpc(): ShellIpc {
  const w = window as unknown as Record<string, ShellIpc | undefined>;
  const ipc = w.__CORRALIX_IPC__ ?? w.__CORRALIX_INTERNALS__;
  if (!ipc) throw new Error('La interfaz del escritorio no está disponible');
  return ipc;
}
