/** The home dashboard's id; its path is "/". */
export const SITUATION = 'situation';

/** The module id a path shows: "situation" for "/", else the path without its leading "/". */
export function viewOfPath(pathname: string): string {
  return pathname === '/' || pathname === '' ? SITUATION : pathname.replace(/^\//, '');
}

export function pathOfView(id: string): string {
  return id === SITUATION ? '/' : `/${id}`;
}
