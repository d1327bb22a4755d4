/**
 * The zones the farm profile offers: every zone this platform knows by name, sorted, with the
 * farm's own and this device's among them even when the platform's list leaves them out.
 */
export function timeZoneChoices(current: string | null | undefined, device: string | null): string[] {
  let known: string[] = [];
  try {
    known = Intl.supportedValuesOf('timeZone');
  } catch {
    known = [];
  }
  const all = new Set(known);
  if (device) all.add(device);
  if (current) all.add(current);
  return [...all].sort((a, b) => a.localeCompare(b));
}
