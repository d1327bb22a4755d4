import { describe, expect, it } from 'vitest';
import { readDeploymentSettings } from './deployment';
import { pagePolicy, wildcardSource } from './build/pagePolicy';

describe('page policy', () => {
  it.each([
    ['https://abcd.supabase.example.co', 'https://*.supabase.example.co'],
    ['http://127.0.0.1:54321', 'http://127.0.0.1:54321'],
    ['https://localhost:8443', 'https://localhost:8443'],
  ])('admits the database service %s as %s', (address, source) => {
    expect(wildcardSource(address)).toBe(source);
  });

  it('lists its directives in order and ends with a semicolon', () => {
    const text = pagePolicy(readDeploymentSettings({}));
    expect(text.split('; ').map((d) => d.split(' ')[0])).toEqual([
      'default-src',
      'script-src',
      'style-src',
      'font-src',
      'connect-src',
      'img-src',
      'worker-src',
      'frame-src',
    ]);
    expect(text.endsWith(';')).toBe(true);
    expect(text).toContain("connect-src 'self' http://127.0.0.1:54321 ");
    // The confetti's blob worker and the viewer's frame of a signed file, no more.
    expect(text).toContain("worker-src 'self' blob:;");
    expect(text).toContain("frame-src 'self' http://127.0.0.1:54321/storage/v1/object/sign/;");
  });
});
